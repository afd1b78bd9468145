#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/camera/CameraPicture.h"

namespace tobbel {

// Reads JPEG and PNG files' bytes into RGBA pictures (told apart by their first bytes). Keeps one
// JPEG decoder handle; a picture of the size the buffer already has is decoded without
// allocating.
//
// One thread at a time.
class PictureDecoder {
 public:
  PictureDecoder();
  ~PictureDecoder();
  PictureDecoder(const PictureDecoder&) = delete;
  PictureDecoder& operator=(const PictureDecoder&) = delete;

  // False with the reason in error when the bytes are neither a readable JPEG nor PNG.
  bool Decode(std::span<const std::uint8_t> bytes, CameraPicture& into, std::string& error);

 private:
  bool DecodeJpeg(std::span<const std::uint8_t> bytes, CameraPicture& into, std::string& error);
  static bool DecodePng(std::span<const std::uint8_t> bytes, CameraPicture& into,
                        std::string& error);

  void* jpeg_ = nullptr;
};

}  // namespace tobbel
