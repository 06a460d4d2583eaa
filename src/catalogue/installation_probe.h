// Finding the Delphi versions registered for the current user.
#pragma once

#include "catalogue/delphi_list.h"

namespace bk {

// Appends one record per version found, in release order (the order of DelphiVersions());
// does nothing without a list. A value of the wrong type raises the registry's error, and the
// records appended before it stay.
void DetectDelphiVersions(TDelphiList* list);

} // namespace bk
