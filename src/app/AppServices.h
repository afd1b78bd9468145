#pragma once

#include "app/Service.h"

namespace tobbel {

class MusicManager;
class PersistentStore;
class ResourceLoader;
class Random;

// The program's services every layer may use, built by the program and handed down inside each
// layer's own services: the sounds, the saved store, the shipped resources and the random draws.
struct AppServices {
  Service<MusicManager> music;
  PersistentStore* store = nullptr;
  ResourceLoader* resources = nullptr;
  Random* random = nullptr;
};

}  // namespace tobbel
