#pragma once

// The one way the program hands a page to the browser: the Help menu's guide
// and feedback form, the settings window's web site. Where no browser could
// be opened (none installed or none set up), a box says so and gives the
// page's address, instead of nothing happening.

#include <functional>

class QUrl;
class QWidget;

namespace browser {

// Opens `url` in the browser; false, once the box on `parent` has been
// answered, where none opened it.
bool open(QWidget* parent, const QUrl& url);

// What opens a page and says whether it did: QDesktopServices::openUrl
// unless replaced. A handler set with QDesktopServices::setUrlHandler
// always counts as opened, so a test of a missing browser replaces this.
using Opener = std::function<bool(const QUrl&)>;
void setOpener(Opener opener); // an empty one restores openUrl

} // namespace browser
