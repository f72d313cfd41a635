#include "app/browser.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

#include "app/mainwindow_style.h"
#include "app/window_texts.h"
#include "store/settings.h"
#include "widgets/message_box.h"
#include "widgets/modal_seam.h"

namespace browser {

namespace {
Opener g_opener;
} // namespace

void setOpener(Opener opener) { g_opener = std::move(opener); }

bool open(QWidget* parent, const QUrl& url)
{
    if (g_opener ? g_opener(url) : QDesktopServices::openUrl(url))
        return true;
    // Encoded, the address is plain ASCII: every character is in the
    // embedded font, and it reads back whole when pasted into a browser.
    const BrowserFailedTexts t
        = browserFailedTexts(sysSetValue.Language, url.toString(QUrl::FullyEncoded));
    QMessageBox box(parent);
    modal::buildMessageBox(box, QMessageBox::Warning, t.title, t.text,
        { { QMessageBox::Ok, t.button } }, QString::fromUtf8(FormSheet::questionBox));
    // The address is there to be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    modal::exec(box);
    return false;
}

} // namespace browser
