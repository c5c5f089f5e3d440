#include "platform/sound.h"

#include <canberra.h>
#include <dlfcn.h>

#include <QByteArray>
#include <QCoreApplication>

#include <atomic>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace brim {

namespace {

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// libcanberra's ALSA backend prints every failure (no card, no default device) on stderr. A
// machine without sound is normal here and not worth a word, so ALSA's report handler is set
// to one that says nothing, when canberra has loaded ALSA at all.
void SilenceAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
    set(&QuietAlsa);
  dlclose(alsa);
}

// One context for the whole run: a sound still playing is cut off when its context goes, and
// opening the backend again for each sound costs more than the sound.
ca_context* Context(const std::string& applicationName) {
  static std::once_flag once;
  static ca_context* context = nullptr;
  std::call_once(once, [&] {
    if (ca_context_create(&context) != CA_SUCCESS) {
      context = nullptr;
      return;
    }
    ca_context_change_props(context, CA_PROP_APPLICATION_NAME, applicationName.c_str(), nullptr);
    if (ca_context_open(context) != CA_SUCCESS) {
      ca_context_destroy(context);
      context = nullptr;
      return;
    }
    SilenceAlsa();
  });
  return context;
}

std::atomic<bool> playing{false};

}  // namespace

bool PlayEventSound(const char* eventId, const char* description) {
  if (playing.exchange(true)) return false;
  std::string name = QCoreApplication::applicationName().toStdString();
  if (name.empty()) name = "Brimvale";
  // The ALSA backend plays the whole sound inside ca_context_play, and connecting to a sound
  // server may take a while: neither may hold up the user-interface thread.
  try {
    std::thread([name, id = std::string(eventId), text = std::string(description)] {
      if (ca_context* context = Context(name))
        ca_context_play(context, 0, CA_PROP_EVENT_ID, id.c_str(), CA_PROP_EVENT_DESCRIPTION,
                        text.c_str(), nullptr);
      playing = false;
    }).detach();
  } catch (const std::system_error&) {
    playing = false;
    return false;
  }
  return true;
}

}  // namespace brim
