// An event-loop probe for the real program, loaded into it with LD_PRELOAD: a 5 ms timer on the
// GUI thread that writes down each time it came late (the thread was busy elsewhere), when the
// windows first showed, and, given a script, walks through the program step by step as a user
// would, so that each stall is seen beside the step that caused it. See tools/README.md.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace {

// Milliseconds since the process began: /proc gives its start in clock ticks after boot.
double ProcessStartOffsetMs()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    // On failure the offset is 0, so log times count from the probe's start instead of the
    // process's start.
    if (!stat.open(QIODevice::ReadOnly)) {
        return 0.0;
    }
    const QByteArray line = stat.readAll();
    // The command name may hold blanks: the fields counted from the last parenthesis.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // starttime is field 22 of the whole line, the 20th after the name.
    if (fields.size() < 20) {
        return 0.0;
    }
    // starttime is in clock ticks: 250 ticks at 100 ticks per second gives 2500 ms after boot.
    const double startMs = fields.at(19).toDouble() * 1000.0 / double(sysconf(_SC_CLK_TCK));
    timespec now{};
    // CLOCK_BOOTTIME shares its base with starttime, which counts from boot including suspended
    // time, so the difference is the process's age.
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    return std::max(0.0, nowMs - startMs);
}

// Only the calling thread's CPU time; Tick calls it on the GUI thread, so it measures that
// thread's own work.
double ThreadCpuMs()
{
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return double(cpu.tv_sec) * 1000.0 + double(cpu.tv_nsec) / 1e6;
}

// Returns the first match in top-level order, checking each top-level widget itself before its
// descendants; the object name must match exactly, and nullptr comes back when nothing matches.
template <typename T> T* FindWidget(const QString& name)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* self = qobject_cast<T*>(top); self && top->objectName() == name) {
            return self;
        }
        if (T* child = top->findChild<T*>(name)) {
            return child;
        }
    }
    return nullptr;
}

// Actions are found only as children of top-level widgets.
QAction* FindAction(const QString& name)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (QAction* action = top->findChild<QAction*>(name)) {
            return action;
        }
    }
    return nullptr;
}

QFileDialog* ShownFileDialog()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // Only a visible file dialog that is itself a top-level widget is found; a hidden one left
        // over from earlier is skipped.
        if (auto* dialog = qobject_cast<QFileDialog*>(top); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

class Probe : public QObject
{
public:
    Probe(const QString& logPath, double minimumMs, const QString& scriptPath)
        : m_minimumMs(minimumMs), m_log(logPath)
    {
        // Now() adds this offset, so every log time counts from the process's start and lines up
        // with startup.
        m_originMs = ProcessStartOffsetMs();
        m_clock.start();
        m_log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
        m_out.setDevice(&m_log);
        Write(QStringLiteral("probe started (the application object exists)"));
        // The "start" segment collects the stalls before the first mark or action.
        m_segments.push_back({QStringLiteral("start"), 0.0, 0.0});

        m_due = Now() + kIntervalMs;
        m_cpuAtTick = ThreadCpuMs();
        // A precise timer keeps the 5 ms interval from being coarsened, so any lateness reflects
        // the busy thread rather than timer slack.
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(int(kIntervalMs));
        connect(&m_tick, &QTimer::timeout, this, &Probe::Tick);
        m_tick.start();
        // An application-wide filter sees events for every object; the thread check in eventFilter
        // keeps only those handled on the GUI thread.
        qApp->installEventFilter(this);
        connect(qApp, &QCoreApplication::aboutToQuit, this, &Probe::Summary);

        if (!scriptPath.isEmpty()) {
            QFile script(scriptPath);
            if (script.open(QIODevice::ReadOnly | QIODevice::Text)) {
                // Blank lines and lines starting with '#' are dropped; the other lines become
                // steps after trimming.
                for (const QString& line : QString::fromUtf8(script.readAll()).split(QLatin1Char('\n'))) {
                    const QString step = line.trimmed();
                    if (!step.isEmpty() && !step.startsWith(QLatin1Char('#'))) {
                        m_steps << step;
                    }
                }
            } else {
                Write(QStringLiteral("script not readable: ") + scriptPath);
            }
            m_stepTimer.setSingleShot(true);
            connect(&m_stepTimer, &QTimer::timeout, this, &Probe::Step);
            m_stepTimer.start(kPollMs);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The events the thread handles, so that a stall names the one it spent its time in.
        if (QThread::currentThread() == thread()) {
            // Ring buffer: after 8192 events, each new one overwrites the oldest.
            Seen& seen = m_seen[m_seenNext++ % kSeen];
            seen.at = Now();
            seen.type = int(event->type());
            seen.receiver = watched;
            seen.className = watched->metaObject()->className();
            seen.name = watched->objectName();
        }
        if (event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            // m_exposed lists the windows already reported, so each window is written once, at its
            // first exposure.
            if (window && window->isExposed() && !m_exposed.contains(window)) {
                m_exposed << window;
                const QString kind = IsMainWindow(window) ? QStringLiteral("main window") : QStringLiteral("window");
                Write(QStringLiteral("%1 first shown: \"%2\"").arg(kind, window->title()));
            }
        }
        // Returning false lets every event go on to its receiver unchanged.
        return false;
    }

private:
    static constexpr double kIntervalMs = 5.0;
    static constexpr int kPollMs = 20;

    // The last events handled on the GUI thread.
    struct Seen
    {
        double at = 0.0;
        int type = 0;
        const QObject* receiver = nullptr;
        const char* className = "";
        QString name;
    };
    static constexpr int kSeen = 8192;

    // The events after which the thread went longest without handling another, within a stall:
    // the first one handled in it, and the three longest gaps with the event before each.
    QString Culprits(double from, double to) const
    {
        struct Gap
        {
            double ms;
            const Seen* after;
        };
        std::vector<Gap> gaps;
        const Seen* first = nullptr;
        const Seen* before = nullptr;
        int events = 0;
        for (int i = 0; i < kSeen; ++i) {
            const Seen& seen = m_seen[(m_seenNext + i) % kSeen];
            if (seen.at < from || seen.at > to) {
                continue;
            }
            ++events;
            if (!first) {
                first = &seen;
            }
            if (before) {
                gaps.push_back({seen.at - before->at, before});
            }
            before = &seen;
        }
        if (!first) {
            return QString();
        }
        gaps.push_back({to - before->at, before});
        std::sort(gaps.begin(), gaps.end(), [](const Gap& a, const Gap& b) { return a.ms > b.ms; });
        const auto name = [](const Seen* seen) {
            return QString::asprintf("type %d to %s \"", seen->type, seen->className) + seen->name + QLatin1Char('"');
        };
        QString text = QStringLiteral("; %1 events, first %2").arg(events).arg(name(first));
        for (std::size_t i = 0; i < gaps.size() && i < 3; ++i) {
            text += QString::asprintf("; %.1f ms after ", gaps[i].ms) + name(gaps[i].after);
        }
        return text;
    }

    struct Segment
    {
        QString step;
        double longestMs;
        double stalledMs;
    };

    // Nanoseconds from the monotonic clock, converted to milliseconds and shifted by the process's
    // age at the probe's start.
    double Now() const { return m_originMs + double(m_clock.nsecsElapsed()) / 1e6; }

    static bool IsMainWindow(QWindow* window)
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // A window counts as the main window only when the top-level widget that owns it is a
            // QMainWindow.
            if (top->windowHandle() == window) {
                return qobject_cast<QMainWindow*>(top) != nullptr;
            }
        }
        return false;
    }

    void Write(const QString& text)
    {
        // A 9-wide time column keeps the log aligned, and the flush after each line keeps it
        // readable even if the program ends abruptly.
        m_out << QString::asprintf("%9.1f ms  ", Now()) << text << '\n';
        m_out.flush();
    }

    void Tick()
    {
        const double now = Now();
        const double cpu = ThreadCpuMs();
        // With m_due at 1000 and the tick running at 1050, late is 50 ms. The culprit window
        // starts at 995, the previous tick, because m_due was set to that tick's time plus the
        // interval.
        const double late = now - m_due;
        // CPU time since the previous tick; a long stall with little CPU means the thread was
        // waiting or not scheduled.
        if (late >= m_minimumMs) {
            // The thread's own time in the gap tells its work from a machine that gave it none.
            Write(QString::asprintf("stall %.1f ms (GUI thread busy %.1f ms of it)", late, cpu - m_cpuAtTick) +
                  Culprits(m_due - kIntervalMs, now));
            // Stalls are charged to the step begun most recently.
            Segment& segment = m_segments.back();
            segment.longestMs = std::max(segment.longestMs, late);
            segment.stalledMs += late;
        }
        // Counting from now, not from the old due time, makes a long stall count once instead of
        // making the following ticks look late as well.
        m_due = now + kIntervalMs;
        m_cpuAtTick = cpu;
    }

    void Summary()
    {
        Write(QStringLiteral("summary: longest stall after each step"));
        for (const Segment& segment : m_segments) {
            m_out << QString::asprintf("  %8.1f ms longest, %8.1f ms in all  ", segment.longestMs, segment.stalledMs)
                  << segment.step << '\n';
        }
        m_out.flush();
    }

    // Advances to the next step and clears any wait; the step timer fires after at least 1 ms even
    // when the delay is 0 or negative.
    void Next(int delayMs = 0)
    {
        ++m_step;
        m_waitStart = -1.0;
        m_stepTimer.start(std::max(delayMs, 1));
    }

    void Poll() { m_stepTimer.start(kPollMs); }

    // Waits for a condition, at most the step's time-out (default 120 s).
    bool Waited(bool done, const QStringList& words, int timeoutIndex)
    {
        if (done) {
            return true;
        }
        if (m_waitStart < 0.0) {
            m_waitStart = Now();
        }
        const double timeoutMs = words.size() > timeoutIndex ? words.at(timeoutIndex).toDouble() : 120000.0;
        if (Now() - m_waitStart > timeoutMs) {
            Write(QStringLiteral("time-out: ") + words.join(QLatin1Char(' ')));
            return true;
        }
        Poll();
        return false;
    }

    void Begin(const QString& step)
    {
        Write(QStringLiteral("step: ") + step);
        m_segments.push_back({step, 0.0, 0.0});
    }

    void Step()
    {
        // Past the last step the timer is not restarted, so stepping stops.
        if (m_step >= m_steps.size()) {
            return;
        }
        const QString line = m_steps.at(m_step);
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A stored step is never blank, so words always has a first entry.
        const QString verb = words.first();
        const QString name = words.value(1);
        const QString rest = words.mid(2).join(QLatin1Char(' '));

        if (verb == QLatin1String("wait")) {
            // wait N pauses for N ms; text that is not a number gives 0, which Next raises to 1
            // ms.
            Next(name.toInt());
        } else if (verb == QLatin1String("mark")) {
            // mark opens a new summary segment without acting, so later stalls are charged to its
            // text.
            Begin(words.mid(1).join(QLatin1Char(' ')));
            Next();
        } else if (verb == QLatin1String("until-enabled") || verb == QLatin1String("until-visible") ||
                   verb == QLatin1String("until-hidden")) {
            QWidget* widget = FindWidget<QWidget>(name);
            const bool done = widget && (verb == QLatin1String("until-enabled")   ? widget->isEnabled()
                                         : verb == QLatin1String("until-visible") ? widget->isVisible()
                                                                                  : !widget->isVisible());
            if (Waited(done, words, 2)) {
                Next();
            }
        } else if (verb == QLatin1String("until-text")) {
            // until-text NAME TEXT: a line edit or a label shows TEXT somewhere in its text.
            QWidget* widget = FindWidget<QWidget>(name);
            const QString shown = widget ? widget->property("text").toString() : QString();
            // The empty word list never reaches index 99, so this wait always ends after the
            // default 120 s. An empty TEXT never matches and always runs into that time-out.
            if (Waited(!rest.isEmpty() && shown.contains(rest), {}, 99)) {
                Next();
            }
        } else if (verb == QLatin1String("choosefile")) {
            QFileDialog* dialog = ShownFileDialog();
            if (Waited(dialog != nullptr, words, 2)) {
                // After a time-out, dialog is still null, so the step is skipped without opening a
                // segment.
                if (dialog) {
                    Begin(line);
                    dialog->selectFile(name);
                    QMetaObject::invokeMethod(dialog, "accept");
                }
                Next();
            }
        } else if (verb == QLatin1String("shot")) {
            if (QScreen* screen = QGuiApplication::primaryScreen()) {
                // Window id 0 grabs the whole primary screen.
                const bool saved = screen->grabWindow(0).save(name);
                Write(QStringLiteral("screenshot %1: %2").arg(saved ? "written" : "not written", name));
            }
            Next();
        } else if (verb == QLatin1String("quit")) {
            Begin(line);
            // quit calls no Next, so stepping ends here; the exit is queued so this step returns
            // first.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        } else {
            Act(line, verb, name, rest);
            Next();
        }
    }

    // A user's action, run from the event loop as a click would be, so that a modal dialog it
    // opens does not hold the step timer.
    void Act(const QString& line, const QString& verb, const QString& name, const QString& rest)
    {
        // The segment opens before the action runs, so stalls it causes are charged to it. A found
        // target returns early; anything else falls through to the "not found" line.
        Begin(line);
        if (verb == QLatin1String("click")) {
            if (auto* button = FindWidget<QAbstractButton>(name)) {
                QTimer::singleShot(0, button, &QAbstractButton::click);
                return;
            }
        } else if (verb == QLatin1String("action")) {
            if (QAction* action = FindAction(name)) {
                QTimer::singleShot(0, action, &QAction::trigger);
                return;
            }
        } else if (verb == QLatin1String("combo")) {
            if (auto* combo = FindWidget<QComboBox>(name)) {
                // "#N" is the entry at index N.
                const int index = rest.startsWith(QLatin1Char('#')) ? rest.mid(1).toInt() : combo->findText(rest);
                QTimer::singleShot(0, combo, [combo, index] { combo->setCurrentIndex(index); });
                return;
            }
        } else if (verb == QLatin1String("tab")) {
            if (auto* tabs = FindWidget<QTabWidget>(name)) {
                for (int index = 0; index < tabs->count(); ++index) {
                    // Mnemonic ampersands are removed before comparing, so a tab shown as "&Map"
                    // matches "Map".
                    if (tabs->tabText(index).remove(QLatin1Char('&')) == rest) {
                        QTimer::singleShot(0, tabs, [tabs, index] { tabs->setCurrentIndex(index); });
                        return;
                    }
                }
            }
        } else if (verb == QLatin1String("type")) {
            // type NAME TEXT: the line edit's text as a user's edit (textEdited follows).
            if (auto* edit = FindWidget<QLineEdit>(name)) {
                // Selecting all and then inserting replaces the whole text, as a user would;
                // insert, unlike setText, emits textEdited.
                QTimer::singleShot(0, edit, [edit, rest] {
                    edit->setFocus();
                    edit->selectAll();
                    edit->insert(rest);
                });
                return;
            }
        } else if (verb == QLatin1String("resize")) {
            // resize NAME WIDTH HEIGHT
            if (auto* widget = FindWidget<QWidget>(name)) {
                const QStringList size = rest.split(QLatin1Char(' '));
                // The resize runs at once, not from the event loop; a missing height gives 0.
                widget->resize(size.value(0).toInt(), size.value(1).toInt());
                return;
            }
        }
        Write(QStringLiteral("not found or not understood: ") + line);
    }

    double m_minimumMs;
    double m_originMs = 0.0;
    QElapsedTimer m_clock;
    QFile m_log;
    QTextStream m_out;
    QTimer m_tick;
    // The time the next tick should come; its lateness measures the stall.
    double m_due = 0.0;
    double m_cpuAtTick = 0.0;
    QList<QWindow*> m_exposed;
    Seen m_seen[kSeen];
    // Next ring slot to write, which is also the oldest entry once the ring is full.
    int m_seenNext = 0;
    std::vector<Segment> m_segments;
    QStringList m_steps;
    int m_step = 0;
    // A negative value means no wait is in progress.
    double m_waitStart = -1.0;
    QTimer m_stepTimer;
};

void StartProbe()
{
    const QString logPath = qEnvironmentVariable("NIMBRAVA_PROBE_LOG");
    // The probe runs only when a log path is given and the application is a widget application.
    if (logPath.isEmpty() || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return;
    }
    bool ok = false;
    double minimumMs = qEnvironmentVariable("NIMBRAVA_PROBE_MIN_MS").toDouble(&ok);
    if (!ok) {
        // Stalls shorter than 20 ms are not logged unless the environment sets another threshold.
        minimumMs = 20.0;
    }
    // Children of the application go with it.
    auto* probe = new Probe(logPath, minimumMs, qEnvironmentVariable("NIMBRAVA_PROBE_SCRIPT"));
    probe->setParent(QCoreApplication::instance());
}

} // namespace

// Qt calls StartProbe once the application object exists, so the probe starts without any change
// to the program it is loaded into.
Q_COREAPP_STARTUP_FUNCTION(StartProbe)
