#include "ui/resources.h"

namespace brim {
// TODO(resources): the drawn icon.
QIcon MainIcon() { return QIcon(); }
}  // namespace brim
