// The reference counts of the layer's interfaces. Each object keeps its count
// in the record behind it (`Interface::State`, whose `references` starts at
// 1, the maker's); the last reference frees the object, and its destructor
// the record. The interfaces let this alone make them and reach their
// records.
#pragma once

#include <new>
#include <string>
#include <utility>

#include "common/seam_state.h"
#include "platform/windows_types.h"

template <class Interface>
struct Counted {
  using State = typename Interface::State;

  // Creation: a new object behind which lies a record made of `fields`; null,
  // with nothing left made, when memory runs out.
  template <class... Fields>
  static Interface* Make(Fields&&... fields) {
    auto* state = new (std::nothrow) State{std::forward<Fields>(fields)...};
    if (state == nullptr) return nullptr;
    auto* made = new (std::nothrow) Interface;
    if (made == nullptr) {
      delete state;
      return nullptr;
    }
    made->state_ = state;
    return made;
  }

  static State& Of(Interface& object) { return *object.state_; }

  // AddRef, and the objects made from this one, which hold it while they live.
  static ULONG Hold(Interface& object) { return ++object.state_->references; }

  // One reference fewer without a journal line (an object made from this one
  // ends); the last one frees the object.
  static ULONG LetGo(Interface& object) {
    const ULONG remaining = --object.state_->references;
    if (remaining == 0) delete &object;
    return remaining;
  }

  // Release: `line` in the journal, then one reference fewer.
  static ULONG Release(Interface& object, std::string line) {
    SeamRecord(std::move(line));
    return LetGo(object);
  }
};
