// The portal window: one top-level window holding one web view on the shared persistent profile.
#pragma once

#include "portal/launch/portal_launch.h"

#include <QWebEngineView>
#include <QWidget>

class QWebEngineProfile;

namespace vestria::portal {

// The persistent profile in the web-view data folder; created once per process.
QWebEngineProfile *portal_profile();

// After a logout in the main program: every window loses the login, and so does the profile's cookie store.
void end_portal_session();

class PortalView : public QWebEngineView {
  Q_OBJECT
public:
  using QWebEngineView::QWebEngineView;

protected:
  // The standard menu without the developer entries.
  void contextMenuEvent(QContextMenuEvent *event) override;
};

class PortalWindow : public QWidget {
  Q_OBJECT
public:
  explicit PortalWindow(const PortalLaunch &launch);
  // Creates the web view, injects the script and navigates to the start address.
  void create_web_view(const PortalLaunch &launch);
  // Removes the login from the page shown and from every later page of this window.
  void end_session();

private:
  PortalView *view_ = nullptr;
  std::string theme_;
  std::string session_origin_;
};

} // namespace vestria::portal
