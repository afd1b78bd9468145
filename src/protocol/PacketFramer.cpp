/*
 * Reassembles packets from reads that may cut them anywhere, inside the header as well as the
 * body. A partial header collects in workStream_; once it is whole, its total length sizes
 * CurPackage_, which then fills across as many reads as it takes. CurLength_ tells the two phases
 * apart between calls, so the reads must arrive in stream order.
 */
#include "protocol/PacketFramer.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace tobbel {

PacketFramer::Result PacketFramer::DoPackage(std::span<const std::uint8_t> read, Sink& sink) {
  std::size_t offset = 0;
  int completed = 0;
  while (offset < read.size()) {
    if (completed >= kMaxPacketsPerRead) {
      if (lines_ != nullptr) {
        lines_->Error("DoPackage error:  总长 " + std::to_string(CurLength_) + " 原始长：" +
                      std::to_string(read.size()));
      }
      // Resuming in the middle of a packet would read the stream out of frame.
      return Result::TooManyPackets;
    }
    // CurLength_ at 0 means a header is due. A packet of only its header never waits in that
    // state, since the code below completes it in the same pass.
    if (CurLength_ == 0) {
      const std::size_t missing = kHeaderBytes - static_cast<std::size_t>(CurPosForHead_);
      const std::size_t left = read.size() - offset;
      if (left < missing) {
        std::memcpy(workStream_.data() + CurPosForHead_, read.data() + offset, left);
        CurPosForHead_ += static_cast<int>(left);
        return Result::Ok;
      }
      std::memcpy(workStream_.data() + CurPosForHead_, read.data() + offset, missing);
      std::uint16_t code = 0;
      std::uint32_t total = 0;
      std::memcpy(&code, workStream_.data(), 2);
      std::memcpy(&total, workStream_.data() + 2, 4);
      if (lines_ != nullptr && lines_->Tracing()) {
        lines_->Trace("-----------*********************: " + std::to_string(code) + " 总长 " +
                      std::to_string(total) + " 原始长：" + std::to_string(read.size()));
      }
      // The total counts the header, so the lower bound keeps the subtraction below from wrapping,
      // and the upper one is checked before the buffer is allocated. A total of 10 leaves
      // CurLength_ 4 and CurPos_ 6.
      if (total < kHeaderBytes || total > maxPacketBytes_) return Result::BadPacketLength;
      CurPackage_.assign(total, 0);
      std::memcpy(CurPackage_.data(), workStream_.data(), kHeaderBytes);
      CurLength_ = total - static_cast<std::uint32_t>(kHeaderBytes);
      CurPos_ = static_cast<std::uint32_t>(kHeaderBytes);
      offset += missing;
      CurPosForHead_ = 0;
    }
    const std::size_t left = read.size() - offset;
    if (left < CurLength_) {
      std::memcpy(CurPackage_.data() + CurPos_, read.data() + offset, left);
      CurPos_ += static_cast<std::uint32_t>(left);
      CurLength_ -= static_cast<std::uint32_t>(left);
      return Result::Ok;
    }
    std::memcpy(CurPackage_.data() + CurPos_, read.data() + offset, CurLength_);
    offset += CurLength_;
    CurLength_ = 0;
    CurPos_ = 0;
    ++completed;
    sink.OnPacket(std::move(CurPackage_));
    CurPackage_ = {};
  }
  return Result::Ok;
}

}  // namespace tobbel
