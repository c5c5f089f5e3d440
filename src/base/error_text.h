// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system's message text for an errno value, as error reports show it.
#include <QString>

namespace brim {

// The system's text for an errno value, without trailing blanks, control characters and
// periods; empty for a code the system has no text for.
QString SystemErrorText(int code);

}  // namespace brim
