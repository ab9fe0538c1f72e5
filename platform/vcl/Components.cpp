#include "Controls.h"

#include <algorithm>

TComponent::TComponent(TComponent* owner) : FOwner(owner) {
  if (FOwner != nullptr) FOwner->FComponents.push_back(this);
}

TComponent::~TComponent() {
  // The owned components go first, the last created first; each takes itself off the list.
  while (!FComponents.empty()) delete FComponents.back();
  if (FOwner != nullptr) {
    std::vector<TComponent*>& siblings = FOwner->FComponents;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  }
}
