/*
 * Edits two working-directory lists, extra airports and ICAO renames, each in its own table. The
 * constructor reads both files into m_extraAirports and m_oldIcaos and fills the tables from them.
 * On accept, exec rebuilds both lists from the table cells, cleans each field and writes each file
 * through a save file that replaces the old one only on success. Adding an airport goes through
 * the AskNewAirport form and checks the code against m_allAirports; only codes new to it are
 * passed to m_addAirport at once. Removing a row drops it from the list and redraws the table from
 * that list.
 */
#include "ui/dlgairportlist.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSaveFile>
#include <QTableWidget>
#include <QTextStream>

#include <functional>

#include "aviation/position.h"
#include "navdata/navdataintern.h"
#include "navdata/navdatatextfile.h"
#include "ui_dlgairportlist.h"

using aviation::weather::Station;

// A bare name, so QSaveFile opens it relative to the working directory.
const QString DlgAirportList::kAirportsFile = QStringLiteral("airportsadd.dat");
const QString DlgAirportList::kOldIcaosFile = QStringLiteral("icaosoldnew.dat");

namespace {

double ReadDegrees(QString text)
{
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return text.toDouble();
}

Station MakeStation(const QString& icao, const QString& name, const QString& country, int elevation, double lat,
                    double lon)
{
    return Station(icao.toStdWString(), name.toStdWString(), country.toStdWString(), elevation,
                   aviation::Position(lat, lon));
}

// Written beside and renamed, so a failed write never leaves half a file.
bool WriteUtf8File(const QString& path, const std::function<void(QTextStream&)>& write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        return false;
    }
    QTextStream out(&file);
    // Qt 5's QTextStream otherwise uses the locale's codec, so names with accents would depend on
    // the system.
    out.setCodec("UTF-8");
    write(out);
    out.flush();
    // Checked here: the commit does not notice bytes that a full disk refused.
    if (out.status() != QTextStream::Ok || !file.flush()) {
        // Drops the temporary file; the file already on disk is left as it was.
        file.cancelWriting();
        return false;
    }
    // Commit replaces the target with the temporary; its result is the function's.
    return file.commit();
}

} // namespace

DlgAirportList::DlgAirportList(std::vector<aviation::weather::Station> airports, AddAirportFunction addAirport,
                               QWidget* parent)
    : QDialog(parent), ui(new Ui::Dialog_AirportList), m_addAirport(std::move(addAirport)),
      m_allAirports(std::move(airports))
{
    ui->setupUi(this);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ui->toolButton_add_airport, &QAbstractButton::clicked, this, &DlgAirportList::OnAddAirport);
    connect(ui->toolButton_search_airport, &QAbstractButton::clicked, this, &DlgAirportList::OnSearchAirport);
    connect(ui->toolButton_clear, &QAbstractButton::clicked, this, &DlgAirportList::OnClearFields);
    connect(ui->tableWidget_airport_add, &QWidget::customContextMenuRequested, this,
            &DlgAirportList::customMenuTableAirportRequested);
    connect(ui->tableWidget_icao_old_new, &QWidget::customContextMenuRequested, this,
            &DlgAirportList::customMenuTableICAORequested);

    // Reading at construction shows the files as they are on disk now; a failed read leaves its
    // table empty.
    OnReadAirports();
    OnReadOldIcaos();
}

DlgAirportList::~DlgAirportList()
{
    delete ui;
}

int DlgAirportList::exec()
{
    const int result = QDialog::exec();
    if (result == QDialog::Accepted) {
        // Written only on Accepted, so Cancel or closing the window leaves both files as they
        // were, whatever the tables show.
        OnWriteAirports();
        OnWriteOldIcaos();
    }
    return result;
}

QString DlgAirportList::CleanCode(const QString& text)
{
    // Removes rather than replaces: "ED;DF" becomes "EDDF". ';' separates the airports file's
    // fields and ',' the rename file's.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c != QLatin1Char(';') && c != QLatin1Char(',') && c != QLatin1Char('#') && c != QLatin1Char('\r') &&
            c != QLatin1Char('\n')) {
            out.append(c);
        }
    }
    return out;
}

QString DlgAirportList::CleanText(const QString& text)
{
    // Replaces rather than drops, so "Munich;Riem" becomes "Munich,Riem". ',' is kept because the
    // airports file's fields are joined with ';'.
    QString out = text;
    out.replace(QLatin1Char(';'), QLatin1Char(','));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

QString DlgAirportList::FormatDegrees(double value)
{
    // Six significant digits: -40.123456 gives "-40.1235", and 123.456789 gives "123.457", so
    // larger values keep fewer decimals.
    return QString::number(value, 'g', 6);
}

QString DlgAirportList::CellText(const QTableWidget* table, int row, int column)
{
    // Cells never set, or emptied by clearContents, have no item and read as empty text.
    const QTableWidgetItem* item = table->item(row, column);
    return item != nullptr ? item->text() : QString();
}

bool DlgAirportList::OnReadAirports()
{
    // List and table are cleared first, so a second call or a failed read leaves no old rows.
    m_extraAirports.clear();
    ui->tableWidget_airport_add->clearContents();
    ui->tableWidget_airport_add->setRowCount(0);

    // The navigation data's own reader, so the dialog shows exactly what the next start loads.
    NavdataIntern reader;
    if (!reader.ReadAdditionalAirports(kAirportsFile)) {
        return false;
    }
    // The reader's region fills the station's country.
    for (const QAirport& airport : reader.Airports()) {
        m_extraAirports.append(
            MakeStation(airport.ident, airport.name, airport.region, airport.elevation, airport.lat, airport.lon));
    }
    // Rows must exist before OnSetTableAirport places items in them.
    ui->tableWidget_airport_add->setRowCount(m_extraAirports.size());
    for (int i = 0; i < m_extraAirports.size(); ++i) {
        OnSetTableAirport(i, m_extraAirports.at(i));
    }
    ui->tableWidget_airport_add->resizeColumnsToContents();
    return true;
}

bool DlgAirportList::OnReadOldIcaos()
{
    m_oldIcaos.clear();
    ui->tableWidget_icao_old_new->clearContents();
    ui->tableWidget_icao_old_new->setRowCount(0);

    // For each line the reader passes on, the lambda keeps the first two parts as old and new
    // code. A false return leaves the table empty.
    if (!ReadListFile(kOldIcaosFile, QLatin1Char(','), 2, [this](const QStringList& parts) {
            m_oldIcaos.append(OldIcao{parts[0], parts[1]});
        })) {
        return false;
    }
    ui->tableWidget_icao_old_new->setRowCount(m_oldIcaos.size());
    for (int i = 0; i < m_oldIcaos.size(); ++i) {
        OnSetTableIcao(i, m_oldIcaos.at(i));
    }
    ui->tableWidget_icao_old_new->resizeColumnsToContents();
    return true;
}

bool DlgAirportList::OnWriteAirports()
{
    QTableWidget* table = ui->tableWidget_airport_add;
    // Rebuilt from the cells, not the old list, so typed edits are what gets written. The table's
    // columns run code, name, country, lat, lon, elevation, while the file puts elevation before
    // lat and lon. A non-numeric elevation is written as 0.
    m_extraAirports.clear();
    for (int row = 0; row < table->rowCount(); ++row) {
        m_extraAirports.append(MakeStation(CleanCode(CellText(table, row, 0)).toUpper(),
                                           CleanText(CellText(table, row, 1)), CleanText(CellText(table, row, 2)),
                                           CellText(table, row, 5).toInt(), ReadDegrees(CellText(table, row, 3)),
                                           ReadDegrees(CellText(table, row, 4))));
    }

    return WriteUtf8File(kAirportsFile, [this](QTextStream& out) {
        // Every line, the header included, ends with ';' after its last field.
        out << "# icao;name;country;elev;lat;lon;\n";
        for (const Station& station : qAsConst(m_extraAirports)) {
            // A code-less line would come back at the next start as an airport at 0/0.
            if (station.GetICAO().empty()) {
                continue;
            }
            const QStringList fields{
                QString::fromStdWString(station.GetICAO()),    QString::fromStdWString(station.GetName()),
                QString::fromStdWString(station.GetCountry()), QString::number(station.GetElevation()),
                FormatDegrees(station.GetLatitude()),          FormatDegrees(station.GetLongitude())};
            // For example, code "EDXX", name "Test", country "DE", elevation 500, lat 48.5 and lon
            // 11.25 give "EDXX;Test;DE;500;48.5;11.25;".
            out << fields.join(QLatin1Char(';')) << ";\n";
        }
    });
}

bool DlgAirportList::OnWriteOldIcaos()
{
    QTableWidget* table = ui->tableWidget_icao_old_new;
    // Codes are cleaned here and upper-cased only when written. A row whose old code is empty is
    // skipped; an empty new code is still written.
    m_oldIcaos.clear();
    for (int row = 0; row < table->rowCount(); ++row) {
        m_oldIcaos.append(OldIcao{CleanCode(CellText(table, row, 0)), CleanCode(CellText(table, row, 1))});
    }

    return WriteUtf8File(kOldIcaosFile, [this](QTextStream& out) {
        out << "#old icao,new icao\n";
        for (const OldIcao& rename : qAsConst(m_oldIcaos)) {
            if (rename.oldIcao.isEmpty()) {
                continue;
            }
            // A row with "edxx" and "edyy" is written as "EDXX,EDYY".
            out << rename.oldIcao.toUpper() << ',' << rename.newIcao.toUpper() << '\n';
        }
    });
}

void DlgAirportList::OnSetTableAirport(int row, const Station& station)
{
    QTableWidget* table = ui->tableWidget_airport_add;
    // The table takes ownership of each new item and deletes one already in the cell.
    table->setItem(row, 0, new QTableWidgetItem(QString::fromStdWString(station.GetICAO())));
    table->setItem(row, 1, new QTableWidgetItem(QString::fromStdWString(station.GetName())));
    table->setItem(row, 2, new QTableWidgetItem(QString::fromStdWString(station.GetCountry())));
    table->setItem(row, 3, new QTableWidgetItem(FormatDegrees(station.GetLatitude())));
    table->setItem(row, 4, new QTableWidgetItem(FormatDegrees(station.GetLongitude())));
    table->setItem(row, 5, new QTableWidgetItem(QString::number(station.GetElevation())));
}

void DlgAirportList::OnSetTableIcao(int row, const OldIcao& rename)
{
    ui->tableWidget_icao_old_new->setItem(row, 0, new QTableWidgetItem(rename.oldIcao));
    ui->tableWidget_icao_old_new->setItem(row, 1, new QTableWidgetItem(rename.newIcao));
}

// The ICAO field is left alone, so after a failed search the typed code stays.
void DlgAirportList::OnClearFields()
{
    ui->lineEdit_name->clear();
    ui->lineEdit_country->clear();
    ui->lineEdit_lat->clear();
    ui->lineEdit_lon->clear();
    ui->lineEdit_elev->clear();
}

void DlgAirportList::OnSearchAirport()
{
    const QString icao = ui->lineEdit_icao->text().toUpper();
    // Fewer than three characters is not searched at all. The typed code is upper-cased; the
    // stored one is compared exactly as it is.
    if (icao.size() < 3) {
        return;
    }
    const std::wstring wanted = icao.toStdWString();
    // The first match fills the fields. With no match the other fields are cleared.
    for (const Station& station : m_allAirports) {
        if (station.GetICAO() == wanted) {
            ui->lineEdit_icao->setText(QString::fromStdWString(station.GetICAO()));
            ui->lineEdit_name->setText(QString::fromStdWString(station.GetName()));
            ui->lineEdit_country->setText(QString::fromStdWString(station.GetCountry()));
            ui->lineEdit_lat->setText(FormatDegrees(station.GetLatitude()));
            ui->lineEdit_lon->setText(FormatDegrees(station.GetLongitude()));
            ui->lineEdit_elev->setText(QString::number(station.GetElevation()));
            return;
        }
    }
    OnClearFields();
}

void DlgAirportList::OnAddAirport()
{
    Station entered;
    if (!AskNewAirport(entered)) {
        return;
    }
    // The form's values get the same cleaning as table cells at writing: the code is stripped and
    // upper-cased, and name and country lose ';' and line breaks.
    const Station station = MakeStation(CleanCode(QString::fromStdWString(entered.GetICAO())).toUpper(),
                                        CleanText(QString::fromStdWString(entered.GetName())),
                                        CleanText(QString::fromStdWString(entered.GetCountry())),
                                        entered.GetElevation(), entered.GetLatitude(), entered.GetLongitude());
    // Without a code the stores could not place a METAR here and the file would not keep it.
    if (station.GetICAO().empty()) {
        return;
    }

    bool known = false;
    // A linear search over every known airport, by exact code.
    for (const Station& airport : m_allAirports) {
        if (airport.GetICAO() == station.GetICAO()) {
            known = true;
            break;
        }
    }
    if (known) {
        // The known airport gives way only from the next start, when the file is read.
        if (!AskOverwrite()) {
            return;
        }
    } else if (m_addAirport) {
        // A known code never reaches m_addAirport, not even after Yes; only new codes go to the
        // stores now.
        m_addAirport(station);
    }

    // Appended to both the list and the table, so removeRowTableAirport finds it by its row.
    m_extraAirports.append(station);
    ui->tableWidget_airport_add->setRowCount(m_extraAirports.size());
    OnSetTableAirport(m_extraAirports.size() - 1, station);
}

bool DlgAirportList::AskNewAirport(Station& out)
{
    // The form lives on the stack; the widgets parented to it go with it when the method returns.
    QDialog form(this);
    form.setWindowTitle(windowTitle());
    auto* layout = new QFormLayout(&form);
    auto* icao = new QLineEdit(&form);
    icao->setMaxLength(4);
    auto* name = new QLineEdit(&form);
    auto* country = new QLineEdit(&form);
    auto* lat = new QLineEdit(&form);
    auto* lon = new QLineEdit(&form);
    auto* elevation = new QLineEdit(&form);
    layout->addRow(tr("ICAO:"), icao);
    layout->addRow(tr("Name:"), name);
    layout->addRow(tr("Country:"), country);
    layout->addRow(tr("Lat (e.g. -40.12) :"), lat);
    layout->addRow(tr("Lon (e.g. 12.56) :"), lon);
    layout->addRow(tr("Elevation in feet:"), elevation);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &form);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &form, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &form, &QDialog::reject);
    if (form.exec() != QDialog::Accepted) {
        return false;
    }
    // Nothing is validated: an empty or non-numeric lat, lon or elevation reads as 0.
    out = MakeStation(icao->text().toUpper(), name->text(), country->text(), elevation->text().toInt(),
                      ReadDegrees(lat->text()), ReadDegrees(lon->text()));
    return true;
}

bool DlgAirportList::AskOverwrite()
{
    // Any answer but Yes, closing the box included, returns false.
    return QMessageBox::warning(this, tr("Nimbrava - Airport"), tr("Airport is already exists.\n Overwrite?"),
                                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QAction* DlgAirportList::ExecMenu(QMenu& menu, QTableWidget* table, const QPoint& pos)
{
    // customContextMenuRequested gives pos in the viewport's coordinates, so they are mapped from
    // the viewport, not the table.
    return menu.exec(table->viewport()->mapToGlobal(pos));
}

void DlgAirportList::ShowTableMenu(QTableWidget* table, const QPoint& pos, bool airports)
{
    QMenu menu(this);
    // Clicking on empty space gives -1, and then the menu offers no erase entry.
    const int row = table->indexAt(pos).isValid() ? table->indexAt(pos).row() : -1;
    QAction* erase = row >= 0 ? menu.addAction(tr("Erase this Row")) : nullptr;
    QAction* add = menu.addAction(tr("Add new line"));
    QAction* chosen = ExecMenu(menu, table, pos);
    if (chosen == nullptr) {
        return;
    }
    // Without a row, erase is null; chosen is not null here, so only add can match.
    if (chosen == erase) {
        airports ? removeRowTableAirport(row) : removeRowTableIcao(row);
    } else if (chosen == add) {
        airports ? AddEmptyAirportRow() : AddEmptyIcaoRow();
    }
}

void DlgAirportList::customMenuTableAirportRequested(const QPoint& pos)
{
    ShowTableMenu(ui->tableWidget_airport_add, pos, true);
}

void DlgAirportList::customMenuTableICAORequested(const QPoint& pos)
{
    ShowTableMenu(ui->tableWidget_icao_old_new, pos, false);
}

void DlgAirportList::AddEmptyAirportRow()
{
    QTableWidget* table = ui->tableWidget_airport_add;
    table->setRowCount(table->rowCount() + 1);
    // The new row gets items but no list entry. Its text reaches the file through OnWriteAirports,
    // which reads every row.
    OnSetTableAirport(table->rowCount() - 1, MakeStation(QString(), QString(), QString(), 0, 0.0, 0.0));
}

void DlgAirportList::AddEmptyIcaoRow()
{
    QTableWidget* table = ui->tableWidget_icao_old_new;
    table->setRowCount(table->rowCount() + 1);
    OnSetTableIcao(table->rowCount() - 1, OldIcao());
}

void DlgAirportList::removeRowTableAirport(int row)
{
    QTableWidget* table = ui->tableWidget_airport_add;
    // The row must lie inside both the table and the list; otherwise nothing changes.
    if (row < 0 || row >= table->rowCount() || row >= m_extraAirports.size()) {
        return;
    }
    m_extraAirports.removeAt(row);
    // Redrawn from the list after the removal, so the rows below the removed one move up by one.
    table->clearContents();
    table->setRowCount(m_extraAirports.size());
    for (int i = 0; i < m_extraAirports.size(); ++i) {
        OnSetTableAirport(i, m_extraAirports.at(i));
    }
    table->resizeColumnsToContents();
}

void DlgAirportList::removeRowTableIcao(int row)
{
    QTableWidget* table = ui->tableWidget_icao_old_new;
    // The same bounds as for airports, checked against m_oldIcaos.
    if (row < 0 || row >= table->rowCount() || row >= m_oldIcaos.size()) {
        return;
    }
    m_oldIcaos.removeAt(row);
    table->clearContents();
    table->setRowCount(m_oldIcaos.size());
    for (int i = 0; i < m_oldIcaos.size(); ++i) {
        OnSetTableIcao(i, m_oldIcaos.at(i));
    }
    table->resizeColumnsToContents();
}
