#pragma once
// The object template "Dot": one progress dot with an image, as the progress bar makes them.

namespace TopBar {

void RegisterDotTemplate();

}  // namespace TopBar
