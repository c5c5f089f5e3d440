// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound.h"

#include <canberra.h>
#include <dlfcn.h>

#include <QByteArray>
#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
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

// libcanberra and what it brings (its backends, vorbis, ogg, ltdl, tdb) are loaded when the
// first sound plays, not at start: most runs play none, and the program idles all day. The
// header still gives the functions' types, so a prototype that changes fails to compile.
struct Canberra {
  decltype(&ca_context_create) create = nullptr;
  decltype(&ca_context_destroy) destroy = nullptr;
  decltype(&ca_context_change_props) changeProps = nullptr;
  decltype(&ca_context_open) open = nullptr;
  decltype(&ca_context_play) play = nullptr;
};

template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

// The library's functions, or nothing when it is missing or incomplete (then no sound is heard,
// as without a sound card). It stays loaded for the rest of the run.
std::optional<Canberra> LoadCanberra() {
  void* library = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!library) return std::nullopt;
  Canberra ca;
  if (!Resolve(library, "ca_context_create", ca.create) ||
      !Resolve(library, "ca_context_destroy", ca.destroy) ||
      !Resolve(library, "ca_context_change_props", ca.changeProps) ||
      !Resolve(library, "ca_context_open", ca.open) ||
      !Resolve(library, "ca_context_play", ca.play)) {
    dlclose(library);
    return std::nullopt;
  }
  return ca;
}

// One context for the whole run: a sound still playing is cut off when its context goes, and
// opening the backend again for each sound costs more than the sound.
struct Player {
  Canberra ca;
  ca_context* context = nullptr;
};

const Player* OpenPlayer(const std::string& applicationName) {
  static std::once_flag once;
  static Player player;
  static bool ready = false;
  std::call_once(once, [&] {
    std::optional<Canberra> ca = LoadCanberra();
    if (!ca) return;
    player.ca = *ca;
    ca_context* context = nullptr;
    if (ca->create(&context) != CA_SUCCESS) return;
    ca->changeProps(context, CA_PROP_APPLICATION_NAME, applicationName.c_str(), nullptr);
    if (ca->open(context) != CA_SUCCESS) {
      ca->destroy(context);
      return;
    }
    SilenceAlsa();
    player.context = context;
    ready = true;
  });
  return ready ? &player : nullptr;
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
      if (const Player* player = OpenPlayer(name))
        player->ca.play(player->context, 0, CA_PROP_EVENT_ID, id.c_str(), CA_PROP_EVENT_DESCRIPTION,
                        text.c_str(), nullptr);
      playing = false;
    }).detach();
  } catch (const std::system_error&) {
    playing = false;
    return false;
  }
  return true;
}

void WaitForEventSound(int milliseconds) {
  for (int waited = 0; playing && waited < milliseconds; waited += 20)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

}  // namespace brim
