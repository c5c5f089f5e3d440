#include "platform/sound.h"

#include <canberra.h>

#include <QCoreApplication>
#include <QByteArray>

#include <mutex>

namespace brim {

namespace {

// One context for the whole run: a sound still playing is cut off when its context goes, and
// opening the backend again for each sound costs more than the sound.
ca_context* Context() {
  static std::once_flag once;
  static ca_context* context = nullptr;
  std::call_once(once, [] {
    if (ca_context_create(&context) != CA_SUCCESS) {
      context = nullptr;
      return;
    }
    const QByteArray name = QCoreApplication::applicationName().toUtf8();
    ca_context_change_props(context, CA_PROP_APPLICATION_NAME,
                            name.isEmpty() ? "Brimvale" : name.constData(), nullptr);
    if (ca_context_open(context) != CA_SUCCESS) {
      ca_context_destroy(context);
      context = nullptr;
    }
  });
  return context;
}

}  // namespace

bool PlayEventSound(const char* eventId, const char* description) {
  ca_context* context = Context();
  if (!context) return false;
  return ca_context_play(context, 0, CA_PROP_EVENT_ID, eventId, CA_PROP_EVENT_DESCRIPTION,
                         description, nullptr) == CA_SUCCESS;
}

}  // namespace brim
