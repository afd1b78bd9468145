#pragma once

namespace tobbel {

// The one home of the game's process-wide instances: the managers (SubManager's Instance, the
// players' and the usage log's Ins) and the level builder. Each is made at first use and lives
// until the process ends; tests start from fresh ones with ResetForTests, in one place.
// Main thread only.
//
// A class made here keeps its constructor private and befriends Singletons.
class Singletons {
 public:
  // The instance of T, made with its parameterless constructor at first use.
  template <class T>
  [[nodiscard]] static T& Of() {
    if (Slot<T>() == nullptr) Adopt<T>(new T());
    return *Slot<T>();
  }

  // The instance of T if one was made, else nullptr.
  template <class T>
  [[nodiscard]] static T* Find() {
    return Slot<T>();
  }

  // Makes `made` the instance of T (for makers with a step after construction).
  template <class T>
  static void Adopt(T* made) {
    Slot<T>() = made;
    Track(&Forget<T>);
  }

  // Tests only: destroys every instance made so far, newest first; the next use makes anew.
  static void ResetForTests();

 private:
  template <class T>
  static T*& Slot() {
    static T* slot = nullptr;
    return slot;
  }
  template <class T>
  static void Forget() {
    delete Slot<T>();
    Slot<T>() = nullptr;
  }
  static void Track(void (*forget)());
};

}  // namespace tobbel
