#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

#include "aviation/station.h"
#include "ui/oldicao.h"

class QAction;
class QMenu;
class QPoint;
class QTableWidget;

namespace Ui {
class Dialog_AirportList;
}

// Edits the user's extra airports ("airportsadd.dat") and ICAO renames ("icaosoldnew.dat") in the
// working directory, looks up known airports and hands new ones to the weather stores at once.
// Both files are written only when the dialog is accepted.
class DlgAirportList : public QDialog
{
    Q_OBJECT

public:
    static const QString kAirportsFile;
    static const QString kOldIcaosFile;

    // Where an airport new to the program goes at once (the weather stores); empty: nowhere.
    using AddAirportFunction = std::function<void(const aviation::weather::Station& airport)>;

    // airports: a copy of the known airports, for the search and the duplicate check.
    DlgAirportList(std::vector<aviation::weather::Station> airports, AddAirportFunction addAirport,
                   QWidget* parent = nullptr);
    ~DlgAirportList() override;

    // Runs the dialog; on Accepted writes the airports, then the renames.
    int exec() override;

    // Codes lose the characters that would split or comment out a line; names lose line breaks and ";".
    static QString CleanCode(const QString& text);
    static QString CleanText(const QString& text);
    static QString FormatDegrees(double value);

public slots:
    void OnAddAirport();
    void OnSearchAirport();
    bool OnReadAirports();
    bool OnReadOldIcaos();
    bool OnWriteAirports();
    bool OnWriteOldIcaos();
    void OnSetTableAirport(int row, const aviation::weather::Station& station);
    void OnSetTableIcao(int row, const OldIcao& rename);
    void customMenuTableAirportRequested(const QPoint& pos);
    void customMenuTableICAORequested(const QPoint& pos);
    void removeRowTableAirport(int row);
    void removeRowTableIcao(int row);

protected:
    // Prompt seams: the form for a new airport (false: cancelled) and the overwrite question.
    virtual bool AskNewAirport(aviation::weather::Station& out);
    virtual bool AskOverwrite();
    // Shows a table's context menu; returns the chosen action or nullptr.
    virtual QAction* ExecMenu(QMenu& menu, QTableWidget* table, const QPoint& pos);

private slots:
    void OnClearFields();

private:
    void AddEmptyAirportRow();
    void AddEmptyIcaoRow();
    void ShowTableMenu(QTableWidget* table, const QPoint& pos, bool airports);
    static QString CellText(const QTableWidget* table, int row, int column);

    Ui::Dialog_AirportList* ui;
    AddAirportFunction m_addAirport;
    std::vector<aviation::weather::Station> m_allAirports;
    QList<aviation::weather::Station> m_extraAirports;
    QList<OldIcao> m_oldIcaos;
};
