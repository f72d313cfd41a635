// Entry point of the preloadable simulated device: the environment says what
// is plugged in when the program starts (SIMHID_PLUGGED=1) and which device
// model answers (SIMHID_MODEL=A, B, C or unknown), and whether this user may
// open its node (SIMHID_DENIED=1: no). SIMHID_UDEV_STUCK=1 plays a system
// whose udev never finishes with a new node (a stuck worker, a container it
// does not serve): every plug-in, the one at start included, is announced by
// the kernel only and its node stays root's, closed to this user. A model
// sends its keep-alive once a second while the device is plugged.
//
// For trying the program by hand, SIMHID_CONTROL names a file that is read
// once a second and then removed; each line is one step: "unplug", "plug",
// "plug-late" (a plug-in as a real system makes it: the node appears at once
// but belongs to root until udev has applied its rules, about 150 ms later),
// "model <name>" (another device answers from the next plug-in on, one of
// SIMHID_MODEL's names) or "frame <command in hex> <data>" (a report the
// device sends). SIMHID_WRITE_LOG names a file to which every frame the
// program writes is added, once a second, as "1101 d1 t1 c1".
//
// Beside the device: SIMHID_SHOWN_BOXES names a file to which every message
// box the program shows is added as it appears, one line of JSON with its
// title and text, so a test running the program as a process reads the box a
// user would see.
#include "sim_models.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

// The frames of a few selections (each up to about 120).
constexpr size_t kKeptWrites = 1000;

// How long udev takes over a new node after the kernel has announced it.
constexpr std::chrono::milliseconds kUdevDelay { 150 };

bool isOne(const char* value) { return value && std::strcmp(value, "1") == 0; }

// SIMHID_UDEV_STUCK=1: udev never finishes with a plugged node.
bool udevStuck() { return isOne(std::getenv("SIMHID_UDEV_STUCK")); }

// A plug-in, ready at once unless udev is stuck.
void plug(sim::Engine& e)
{
    if (udevStuck())
        e.plugLate();
    else
        e.plug();
}

// The frames written since the last call, added to the log as "110e d0 t1 c1".
// Only the last writes are kept: the log follows their order numbers, so it
// goes on past the first thousand.
void logWrites(const char* path, uint64_t& logged)
{
    const std::vector<sim::Written> writes = sim::Engine::instance().writes();
    if (writes.empty() || writes.back().order <= logged)
        return;
    std::ofstream out(path, std::ios::app);
    for (const sim::Written& w : writes) {
        if (w.order <= logged)
            continue;
        logged = w.order;
        const sim::Frame f = sim::parseWrite(w.bytes);
        char line[64];
        std::snprintf(line, sizeof line, "%04x d%d t%u c%u\n", unsigned(f.command), int(f.data),
            unsigned(f.total), unsigned(f.current));
        out << (f.ok ? line : "bad\n");
    }
}

void runControlFile(const char* path, std::shared_ptr<sim::ScriptedModel>& model)
{
    std::ifstream in(path);
    if (!in)
        return;
    std::remove(path);
    sim::Engine& e = sim::Engine::instance();
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string step;
        words >> step;
        if (step == "unplug") {
            e.unplug();
        } else if (step == "plug") {
            plug(e);
        } else if (step == "plug-late") {
            e.plugLate();
            if (!udevStuck()) {
                std::this_thread::sleep_for(kUdevDelay);
                e.finishUdev();
            }
        } else if (step == "model") {
            std::string name;
            words >> name;
            if (auto next = sim::makeModel(name)) {
                model = next;
                e.setModel(model);
            }
        } else if (step == "frame") {
            uint32_t command = 0;
            int32_t data = 0;
            if (words >> std::hex >> command >> std::dec >> data)
                e.queueFrame(command, data);
        }
    }
}

class BoxReporter : public QObject
{
public:
    BoxReporter(const QString& path, QObject* parent)
        : QObject(parent)
        , m_path(path)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->inherits("QMessageBox")) {
            const QJsonObject box { { "title", watched->property("windowTitle").toString() },
                { "text", watched->property("text").toString() } };
            QFile file(m_path);
            if (file.open(QIODevice::Append))
                file.write(QJsonDocument(box).toJson(QJsonDocument::Compact) + '\n');
        }
        return false;
    }

private:
    QString m_path;
};

void reportShownBoxes()
{
    const QString path = qEnvironmentVariable("SIMHID_SHOWN_BOXES");
    if (!path.isEmpty())
        qApp->installEventFilter(new BoxReporter(path, qApp));
}

struct PreloadSetup
{
    PreloadSetup()
    {
        sim::Engine& engine = sim::Engine::instance();
        // Nobody reads the writes of the preloaded device: it keeps the last
        // few selections' frames, so that the memory of a long run with it is
        // the program's.
        engine.limitKeptWrites(kKeptWrites);
        if (const char* name = std::getenv("SIMHID_MODEL")) {
            if (auto model = sim::makeModel(name)) {
                engine.setModel(model);
                const char* control = std::getenv("SIMHID_CONTROL");
                const char* writeLog = std::getenv("SIMHID_WRITE_LOG");
                // Detached: it only ever touches the engine, which is never destroyed.
                std::thread([model, control, writeLog]() mutable {
                    uint64_t logged = 0;
                    for (;;) {
                        std::this_thread::sleep_for(std::chrono::seconds(1));
                        sim::Engine& e = sim::Engine::instance();
                        if (control)
                            runControlFile(control, model);
                        if (e.plugged() && e.openHandles() > 0)
                            model->tick(e);
                        if (writeLog)
                            logWrites(writeLog, logged);
                    }
                }).detach();
            }
        }
        engine.setDenied(isOne(std::getenv("SIMHID_DENIED")));
        if (isOne(std::getenv("SIMHID_PLUGGED")))
            plug(engine);
    }
} setup;

} // namespace

// Once the program has made its application object.
Q_COREAPP_STARTUP_FUNCTION(reportShownBoxes)
