// The form's ownership of its controls, the same on every backend.
#include "Forms.h"

#include <algorithm>

// A control's making and end are each backend's (its piece's type is whole only there); its place
// in the form's list is kept here.
void TCustomForm::AdoptControl(TFormControl* control) { FControls.push_back(control); }

void TCustomForm::ForgetControl(TFormControl* control) {
  FControls.erase(std::find(FControls.begin(), FControls.end(), control));
}

// The last created first; each leaves the list as it goes.
void TCustomForm::DestroyControls() {
  while (!FControls.empty()) delete FControls.back();
}
