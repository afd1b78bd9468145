#pragma once

// Each benchmark's own loopback address, so none of them reaches the game's fixed ports on
// 127.0.0.1 (which a running game or tobbel-server may hold) or another program's peers.
namespace tobbel::bench {

inline constexpr const char* kUploadPeer = "127.24.0.1";        // CameraUploadBench
inline constexpr const char* kRoundTripService = "127.24.0.2";  // RecognitionBench
inline constexpr const char* kRoadStartServer = "127.24.0.3";   // RoadStartBench
// LaunchToPrivacyBench: the program's --server and --fallback-recognition; nobody listens.
// (bench/WindowFpsBench takes one of 127.24.1.1 to 127.24.250.250 by its process id.)
inline constexpr const char* kLaunchServer = "127.24.0.4";

}  // namespace tobbel::bench
