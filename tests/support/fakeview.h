#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "core/backendbase.h"
#include "support/fakeparts.h"
#include "support/fakeprompt.h"

namespace testsupport {

// The whole main window for tests of the controller: the fakes of its parts (support/fakeparts.h)
// with one call list, so that the order holds across the parts, and the log. It records what the
// core sends it as values and answers the dialogs from queues. A test of a class that takes only
// some parts uses those parts' fakes instead.
class FakeView : public BackendBase,
                 public FakeWeatherPanel,
                 public FakeLiveData,
                 public FakeFrame,
                 public FakePlanner,
                 public FakeLoadEditor,
                 public FakeDialogs
{
public:
    using FormAction = MainFrameView::FormAction;
    using ProgressDialog = DialogsView::ProgressDialog;
    using Progress = FakeStatus::Progress;
    using Call = FakeCall;

    struct LogLine
    {
        QString text;
        int level;
    };

    FakeView();
    ~FakeView() override;

    // Lines whose text contains fragment (the relay's time prefix is in front).
    QList<LogLine> LinesWith(const QString& fragment) const;
    bool HasLine(const QString& fragment, int level) const;
    // The texts with their time prefix taken off, in arrival order.
    QStringList Texts() const;
    // The arguments of every call of that name across the parts, in order.
    QList<QVariantList> CallsOf(const QString& name) const { return m_calls.CallsOf(name); }
    int CountOf(const QString& name) const { return m_calls.CountOf(name); }
    // The position of the first call of that name among all calls; -1 when there was none.
    int IndexOf(const QString& name) const { return m_calls.IndexOf(name); }

    void SetConnectActionText(QString text) override { m_status.SetConnectActionText(text); }
    void OnOutputDebugstring(QString item, int level) override;
    void OnStatusbarStatus(QString text) override { m_status.OnStatusbarStatus(text); }
    void OnProgressBar(qint64 value, qint64 total, QString text) override
    {
        m_status.OnProgressBar(value, total, text);
    }
    bool checkStart() override;
    WeatherPanelView& WeatherPanel() override { return *this; }
    LiveDataView& LiveData() override { return *this; }
    MainFrameView& Frame() override { return *this; }
    PlannerView& Planner() override { return *this; }
    LoadEditorView& LoadEditor() override { return *this; }
    DialogsView& Dialogs() override { return *this; }

private:
    FakeCallLog m_calls;
    FakeStatus m_status;

public:
    QList<LogLine> logLines;
    // The status bar's part, under the names the tests use.
    QStringList& statusTexts = m_status.statusTexts;
    QList<Progress>& progress = m_status.progress;
    QString& connectText = m_status.connectText;
};

} // namespace testsupport
