#include "ui/brimvale_f.h"

#include "app/handler.h"

TfrmBrimvale* frmBrimvale = nullptr;

TfrmBrimvale::TfrmBrimvale(FormServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)), cleaner_(*services_.shell, Settings) {
  setWindowTitle(QStringLiteral("Brimvale"));
  cleaner_.setOwner(this);
}

TfrmBrimvale::~TfrmBrimvale() = default;

void TfrmBrimvale::FormCreate() {
  Closing = 0;
  brim::LoadSettings(*services_.registry, Settings);
  if (Settings.Minutes.isEmpty() || Settings.Minutes == QLatin1String("0"))
    Settings.Minutes = QStringLiteral("1");
  HideToTray();
}

void TfrmBrimvale::HideToTray() { hide(); }

void TfrmBrimvale::ShowOptions() {
  show();
  raise();
  activateWindow();
}

void TfrmBrimvale::trayMessage(uint32_t, uintptr_t, intptr_t) {}
