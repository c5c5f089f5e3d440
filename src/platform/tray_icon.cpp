#include "platform/tray_icon.h"

#include "platform/shell.h"

namespace brim {

struct TrayIcons::Impl {};

TrayIcons::TrayIcons() : impl_(std::make_unique<Impl>()) {}
TrayIcons::~TrayIcons() = default;

// TODO(tray)
bool TrayIcons::notify(uint32_t, const NOTIFYICONDATA&) { return false; }

}  // namespace brim
