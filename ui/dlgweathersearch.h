#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

class Controller;
class QMenu;
class QPoint;

namespace Ui {
class Dialog_weatherSearch;
}

// Collects the criteria of a search among the decoded METARs (wind, visibility, weather codes,
// ICAO prefix) and lists the matching reports that the weather worker sends back.
class DlgWeatherSearch : public QDialog
{
    Q_OBJECT

public:
    DlgWeatherSearch(Controller* owner, QWidget* parent = nullptr);
    ~DlgWeatherSearch() override;

    // The criteria as entered; the line edits accept no ';', which separates the criteria text.
    QString GetIcao() const;
    QString GetWeather() const;
    int GetMinWindSpeed() const;
    int GetMaxWindSpeed() const;
    int GetMinVisibility() const;
    int GetMaxVisibility() const;
    // What the last search found, in words ("No METAR matches the search.").
    QString GetResultText() const;

    // Every way of leaving the dialog (frame, Close button, Esc) ends here and emits sigClosed.
    void done(int result) override;

signals:
    void sigStartWeatherSearch();
    void sigClosed();

public slots:
    void showContextMenu(QPoint p);
    void OnPushButtonSearchWeather();
    // Matches of the search, added at the end of the list in one step.
    void OnAddMetarsToList(const QStringList& metars);
    void OnFinishedWeatherSearch();

protected:
    void changeEvent(QEvent* event) override;
    // Shows the context menu at a global position (a seam for tests).
    virtual void ExecMenu(QMenu& menu, const QPoint& globalPos);

private:
    Ui::Dialog_weatherSearch* ui;
    // The dialog can outlive the controller for a moment while the main window goes down.
    QPointer<Controller> m_owner;
};
