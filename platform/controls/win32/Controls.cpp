#include "platform/controls/win32/Controls.h"

#include <algorithm>

TObject::TObject(TObject* owner) : owner_(owner) {
    if (owner_) owner_->owned_.push_back(this);
}

// A component destroyed while it is made (its constructor threw) leaves its owner's list here, so
// the owner never frees it a second time.
TObject::~TObject() {
    while (!owned_.empty()) delete owned_.back();
    if (owner_) std::erase(owner_->owned_, this);
}
