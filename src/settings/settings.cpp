#include "settings/settings.h"

#include "platform/registry.h"

namespace brim {

// TODO(settings)
void LoadSettings(Registry&, TSettings&) {}
int32_t SaveSettings(Registry&, const TSettings&) { return kRegAccessDenied; }

}  // namespace brim
