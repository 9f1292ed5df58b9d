// The editor's form: the record shown in it and read back from it. Numbers are shown in the C
// locale, floats with their decimals and never with an exponent, so whatever the form shows reads
// back to the same value. Typed numbers are taken as typed: the decimal point, or the comma where
// the locale writes decimals with one; a text that is no number is refused in words when the
// profile is saved, never cut to its digits. Weights, fuel and fuel flow show in the unit
// units/weight chooses; the record keeps pounds, and a value shown in kilograms that the user
// leaves as it is keeps its pounds exactly.
#include "aircraftui/mainwindowaircraftconfig.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <algorithm>
#include <climits>
#include <cmath>

#include "aircraft/profilechecks.h"
#include "aviation/units.h"
#include "services/settings.h"
#include "services/stringhelpers.h"
#include "services/typednumber.h"
#include "ui_mainwindowaircraftconfig.h"

namespace {

using aviation::structs::PerformancePoint;

enum RateColumn { kHeight = 0, kSpeed = 1, kRate = 2, kFuelFlow = 3 };
enum PayloadColumn { kStationName = 0, kStationWeight = 1, kStationMaxWeight = 2, kStationType = 3 };

// On a field or a cell: the text shown for a weight and the pounds it stands for.
const char* const kShownProperty = "shownWeight";
const char* const kPoundsProperty = "weightPounds";
constexpr int kShownRole = Qt::UserRole + 1;
constexpr int kPoundsRole = Qt::UserRole + 2;

// What a number field takes.
struct NumberRule
{
    bool whole;
    double minimum;
    double maximum;
};

constexpr NumberRule kWeight{false, 0.0, 1.0e9};
constexpr NumberRule kEmptyWeight{false, 0.0, 9999999.0};
constexpr NumberRule kRateCell{true, -999999.0, 999999.0};
// -1: no fuel flow for the row.
constexpr NumberRule kRateFuelFlow{false, -1.0e9, 1.0e9};

// Why a typed text is no value of the field; empty when it is one. An empty field reads 0.
QString NumberProblem(const QString& text, const NumberRule& rule)
{
    if (text.trimmed().isEmpty())
        return QString();
    const TypedNumber number = ReadTypedNumber(text, rule.whole);
    if (!number.ok)
        return number.problem;
    if (number.value < rule.minimum || number.value > rule.maximum) {
        const char* range = rule.whole ? "enter a whole number from %1 to %2" : "enter a number from %1 to %2";
        return QCoreApplication::translate("MainWindowAircraftConfig", range)
            .arg(QString::number(rule.minimum, 'f', 0), QString::number(rule.maximum, 'f', 0));
    }
    return QString();
}

// The shortest plain decimal that reads back to the same float.
QString FloatText(float value)
{
    if (!std::isfinite(value) || value == 0.0f)
        return QStringLiteral("0");
    QString text;
    for (int decimals = 0; decimals <= 60; ++decimals) {
        text = QString::number(double(value), 'f', decimals);
        if (text.toFloat() == value)
            break;
    }
    return text;
}

// A weight (pounds) as the form shows it: pounds as they are, kilograms to one decimal.
QString WeightText(float pounds, bool kilograms)
{
    if (!kilograms)
        return FloatText(pounds);
    QString text = QString::number(double(pounds) * aviation::units::kKilogramsPerPound, 'f', 1);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text;
}

// Empty text and text that is no number read as 0; saving refuses the latter first.
float ReadFloat(const QString& text)
{
    const TypedNumber number = ReadTypedNumber(text, false);
    return number.ok ? float(number.value) : 0.0f;
}

// A decimal in a whole-number field keeps its whole part.
int ReadInt(const QString& text)
{
    const TypedNumber number = ReadTypedNumber(text, false);
    if (!number.ok)
        return 0;
    return static_cast<int>(std::trunc(std::clamp(number.value, double(INT_MIN), double(INT_MAX))));
}

int CellInt(const QTableWidgetItem* item)
{
    return ReadInt(item->data(Qt::EditRole).toString());
}

// Heights, speeds and rates are held as numbers, so a click on a header sorts them as numbers;
// a text that is no whole number stays as typed, for the check at saving to name. Shown in the C
// locale.
class RateDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return new QLineEdit(parent);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const QString text = static_cast<QLineEdit*>(editor)->text().trimmed();
        const TypedNumber number = ReadTypedNumber(text, true);
        if (index.column() == kFuelFlow || !number.ok)
            model->setData(index, text, Qt::EditRole);
        else
            model->setData(index, ReadInt(text), Qt::EditRole);
    }

    QString displayText(const QVariant& value, const QLocale&) const override { return value.toString(); }
};

// Pounds from a typed value in the unit shown.
float TypedPounds(const QString& text, bool kilograms)
{
    const float typed = ReadFloat(text);
    return kilograms ? float(typed / aviation::units::kKilogramsPerPound) : typed;
}

void FillRateTable(QTableWidget* table, std::vector<PerformancePoint>& entries, bool kilograms)
{
    std::sort(entries.begin(), entries.end(),
              [](const PerformancePoint& a, const PerformancePoint& b) { return a.height < b.height; });
    // Items placed while sorting is on would move under the loop's hands.
    table->setSortingEnabled(false);
    table->clearContents();
    if (table->rowCount() < static_cast<int>(entries.size()))
        table->setRowCount(static_cast<int>(entries.size()));
    for (int row = 0; row < static_cast<int>(entries.size()); ++row) {
        const PerformancePoint& entry = entries.at(static_cast<size_t>(row));
        const int values[] = {entry.height, entry.speed, entry.rate};
        for (int column = kHeight; column <= kRate; ++column) {
            auto* item = new QTableWidgetItem;
            item->setData(Qt::EditRole, values[column]);
            table->setItem(row, column, item);
        }
        const QString fuelFlow = WeightText(entry.fuelFlow, kilograms);
        auto* item = new QTableWidgetItem(fuelFlow);
        item->setData(kShownRole, fuelFlow);
        item->setData(kPoundsRole, double(entry.fuelFlow));
        table->setItem(row, kFuelFlow, item);
    }
}

// A fuel flow cell: the pounds it was shown from while its text is unchanged.
float CellPounds(const QTableWidgetItem* item, bool kilograms)
{
    const QVariant shown = item->data(kShownRole);
    if (shown.isValid() && item->text() == shown.toString())
        return item->data(kPoundsRole).toFloat();
    return TypedPounds(item->text(), kilograms);
}

std::vector<PerformancePoint> ReadRateTable(const QTableWidget* table, bool kilograms)
{
    std::vector<PerformancePoint> entries;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* height = table->item(row, kHeight);
        const QTableWidgetItem* speed = table->item(row, kSpeed);
        const QTableWidgetItem* rate = table->item(row, kRate);
        if (!height || !speed || !rate)
            continue;
        PerformancePoint entry;
        entry.height = CellInt(height);
        entry.speed = CellInt(speed);
        entry.rate = CellInt(rate);
        const QTableWidgetItem* fuelFlow = table->item(row, kFuelFlow);
        entry.fuelFlow = fuelFlow ? CellPounds(fuelFlow, kilograms) : -1.0f;
        if (entry.rate != 0)
            entries.push_back(entry);
    }
    return entries;
}

} // namespace

void MainWindowAircraftConfig::SetupForm()
{
    // The marks of missing and contradicting values follow what the user types.
    for (QLineEdit* edit : {m_ui->lineEdit_emptyWeight, m_ui->lineEdit_maxTOW, m_ui->lineEdit_maxLW,
                            m_ui->lineEdit_maxRamp, m_ui->lineEdit_FuelFlow, m_ui->lineEdit_ExtraFuel,
                            m_ui->lineEdit_TaxiFuel, m_ui->lineEdit_HoldingFuel, m_ui->lineEdit_CruiseSpeed,
                            m_ui->lineEdit_CruiseAlt, m_ui->lineEdit_maxAlt, m_ui->lineEdit_pax_weight})
        connect(edit, &QLineEdit::textEdited, this, &MainWindowAircraftConfig::MarkProblems);
    ShowUnits();
    // The field's starting text is in pounds.
    ShowPaxWeight(m_ui->lineEdit_pax_weight->text().toInt());
    for (QTableWidget* table : {m_ui->tableWidget_climb, m_ui->tableWidget_descent}) {
        table->setItemDelegate(new RateDelegate(table));
        // Four short numbers a row: all columns in view, rows of one text line.
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
    }
    // A header click sorts; until then the table keeps the order the record was shown in.
    m_ui->tableWidget_climb->horizontalHeader()->setSortIndicator(kHeight, Qt::AscendingOrder);
}

QStringList MainWindowAircraftConfig::FormProblems(QWidget** first)
{
    QStringList problems;
    const auto add = [&](QWidget* widget, const QString& field, const QString& text, const QString& why) {
        if (problems.isEmpty() && first)
            *first = widget;
        problems << TypedValueProblem(field, text.trimmed(), why);
    };
    const struct {
        QLineEdit* edit;
        const char* name;
        NumberRule rule;
    } fields[] = {
        {m_ui->lineEdit_emptyWeight, QT_TR_NOOP("Empty Weight"), kEmptyWeight},
        {m_ui->lineEdit_maxTOW, QT_TR_NOOP("max. Take-Off weight"), kWeight},
        {m_ui->lineEdit_maxLW, QT_TR_NOOP("max. Landing weight"), kWeight},
        {m_ui->lineEdit_maxRamp, QT_TR_NOOP("max. Ramp weight"), kWeight},
        {m_ui->lineEdit_FuelFlow, QT_TR_NOOP("Fuel Flow"), kWeight},
        {m_ui->lineEdit_ExtraFuel, QT_TR_NOOP("Extra Fuel"), kWeight},
        {m_ui->lineEdit_TaxiFuel, QT_TR_NOOP("Taxi Fuel"), kWeight},
        {m_ui->lineEdit_HoldingFuel, QT_TR_NOOP("Holding Fuel"), kWeight},
        {m_ui->lineEdit_CruiseSpeed, QT_TR_NOOP("Cruise Speed"), {true, 0.0, 9999.0}},
        {m_ui->lineEdit_CruiseAlt, QT_TR_NOOP("Cruise Altitude"), {true, 0.0, 99999.0}},
        {m_ui->lineEdit_maxAlt, QT_TR_NOOP("max. Altitude"), {true, 0.0, 999999.0}},
        {m_ui->lineEdit_pax_weight, QT_TR_NOOP("Weight/Pax"), {true, 0.0, 9999.0}},
    };
    for (const auto& field : fields) {
        const QString why = NumberProblem(field.edit->text(), field.rule);
        if (!why.isEmpty())
            add(field.edit, tr(field.name), field.edit->text(), why);
    }
    const struct {
        QTableWidget* table;
        const char* name;
    } tables[] = {{m_ui->tableWidget_climb, QT_TR_NOOP("Climb")}, {m_ui->tableWidget_descent, QT_TR_NOOP("Descent")}};
    for (const auto& rates : tables) {
        for (int row = 0; row < rates.table->rowCount(); ++row) {
            for (int column = kHeight; column <= kFuelFlow; ++column) {
                const QTableWidgetItem* cell = rates.table->item(row, column);
                const QString text = cell ? cell->data(Qt::EditRole).toString() : QString();
                const QString why = NumberProblem(text, column == kFuelFlow ? kRateFuelFlow : kRateCell);
                if (why.isEmpty())
                    continue;
                if (problems.isEmpty())
                    rates.table->setCurrentCell(row, column);
                const QTableWidgetItem* header = rates.table->horizontalHeaderItem(column);
                add(rates.table,
                    tr("%1, row %2, %3").arg(tr(rates.name)).arg(row + 1).arg(header ? header->text() : QString()),
                    text, why);
            }
        }
    }
    for (const PayloadRow& row : m_payloadRows) {
        const QString why = NumberProblem(row.maxWeight->text(), kWeight);
        if (!why.isEmpty())
            add(row.maxWeight, tr("%1, max. weight").arg(row.name->text()), row.maxWeight->text(), why);
    }
    return problems;
}

QVector<MainWindowAircraftConfig::WeightField> MainWindowAircraftConfig::WeightFields() const
{
    using Detail = aviation::structs::AircraftDetail;
    return {{m_ui->lineEdit_emptyWeight, &Detail::emptyWeight}, {m_ui->lineEdit_maxRamp, &Detail::maxRampWeight},
            {m_ui->lineEdit_maxTOW, &Detail::maxTakeOffWeight}, {m_ui->lineEdit_maxLW, &Detail::maxLandingWeight},
            {m_ui->lineEdit_FuelFlow, &Detail::fuelFlow},       {m_ui->lineEdit_ExtraFuel, &Detail::extraFuel},
            {m_ui->lineEdit_TaxiFuel, &Detail::taxiFuel},       {m_ui->lineEdit_HoldingFuel, &Detail::holdingFuel}};
}

void MainWindowAircraftConfig::ShowWeight(QLineEdit* edit, float pounds, bool emptyForZero) const
{
    const QString text = emptyForZero && pounds == 0.0f ? QString() : WeightText(pounds, m_kilograms);
    edit->setText(text);
    edit->setProperty(kShownProperty, text);
    edit->setProperty(kPoundsProperty, double(pounds));
}

float MainWindowAircraftConfig::ReadWeight(const QLineEdit* edit) const
{
    const QVariant shown = edit->property(kShownProperty);
    if (shown.isValid() && edit->text() == shown.toString())
        return edit->property(kPoundsProperty).toFloat();
    return TypedPounds(edit->text(), m_kilograms);
}

void MainWindowAircraftConfig::ShowPaxWeight(int pounds) const
{
    // A whole number either way: the field takes whole numbers.
    QLineEdit* edit = m_ui->lineEdit_pax_weight;
    edit->setText(QString::number(m_kilograms ? std::lround(pounds * aviation::units::kKilogramsPerPound) : pounds));
    edit->setProperty(kShownProperty, edit->text());
    edit->setProperty(kPoundsProperty, double(pounds));
}

void MainWindowAircraftConfig::ShowUnits()
{
    m_kilograms = m_settings && m_settings->getUnitsWeight() == 2;
    const QString weight = m_kilograms ? QStringLiteral("kg") : QStringLiteral("lbs");
    const QString flow = m_kilograms ? QStringLiteral("kg/h") : QStringLiteral("lbs/h");
    for (QLabel* label : {m_ui->label_emptyWeight_unit, m_ui->label_maxTOW_unit, m_ui->label_maxLW_unit,
                          m_ui->label_maxRamp_unit, m_ui->label_ExtraFuel_unit, m_ui->label_TaxiFuel_unit,
                          m_ui->label_HoldingFuel_unit, m_ui->label_pax_weight_unit})
        label->setText(weight);
    m_ui->label_FuelFlow_unit->setText(flow);
    for (QTableWidget* table : {m_ui->tableWidget_climb, m_ui->tableWidget_descent}) {
        if (QTableWidgetItem* header = table->horizontalHeaderItem(kFuelFlow))
            header->setText(tr("Fuelflow %1").arg(flow));
    }
    m_ui->label_payload_units->setText(tr("Weights in %1").arg(weight));
}

void MainWindowAircraftConfig::FillForm()
{
    ShowUnits();
    // The identity and the weights, as a simulator reading shows them; the rest only a whole
    // record has.
    SetAircraftDataFromSim();
    m_ui->comboBox_aircraftnames->clear();
    for (const std::wstring& title : m_aircraft.texts)
        m_ui->comboBox_aircraftnames->addItem(WStringToQString(title));
    m_ui->lineEdit_author->setText(WStringToQString(m_aircraft.author));
    m_ui->lineEdit_version->setText(WStringToQString(m_aircraft.version));

    if (m_aircraft.paxAsWeight)
        m_ui->radioButton_PaxAsWeight->setChecked(true);
    else
        m_ui->radioButton_PaxAsPassenger->setChecked(true);
    ShowPaxWeight(m_aircraft.paxWeight);

    for (const WeightField& field : WeightFields().mid(4))
        ShowWeight(field.edit, m_aircraft.*field.value);
    m_ui->lineEdit_CruiseAlt->setText(QString::number(m_aircraft.cruiseAltitude));
    m_ui->lineEdit_CruiseSpeed->setText(QString::number(m_aircraft.cruiseSpeed));
    m_ui->lineEdit_maxAlt->setText(QString::number(m_aircraft.maxAltitude));

    FillRateTable(m_ui->tableWidget_climb, m_aircraft.climbTable, m_kilograms);
    m_ui->tableWidget_climb->horizontalHeader()->setSortIndicator(kHeight, Qt::AscendingOrder);
    m_ui->tableWidget_climb->setSortingEnabled(true);
    FillRateTable(m_ui->tableWidget_descent, m_aircraft.descentTable, m_kilograms);

    FillPayloadTable();
    MarkProblems();
}

void MainWindowAircraftConfig::SetAircraftDataFromSim()
{
    m_ui->lineEdit_AircraftName->setText(WStringToQString(m_aircraft.title));
    m_ui->lineEdit_Registration->setText(WStringToQString(m_aircraft.atcId));
    m_ui->lineEdit_Type->setText(WStringToQString(m_aircraft.atcType));
    m_ui->lineEdit_IcaoCode->setText(WStringToQString(m_aircraft.atcModel));
    m_ui->lineEdit_manufacturer->setText(WStringToQString(m_aircraft.manufacturer));
    m_ui->lineEdit_path_checklist->setText(WStringToQString(m_aircraft.checklistPath));
    for (const WeightField& field : WeightFields().mid(0, 4))
        ShowWeight(field.edit, m_aircraft.*field.value);
    MarkProblems();
}

void MainWindowAircraftConfig::FillPayloadTable()
{
    const std::vector<aviation::structs::AircraftPayloadStation> stations = m_aircraft.payload.GetStations();
    QTableWidget* table = m_ui->tableWidget_payload;
    m_payloadRows.clear();
    table->clearContents();
    // The rows go with their widgets.
    table->setRowCount(0);
    table->setRowCount(static_cast<int>(stations.size()));
    for (int row = 0; row < static_cast<int>(stations.size()); ++row) {
        const aviation::structs::AircraftPayloadStation& station = stations.at(static_cast<size_t>(row));
        const QString name = WStringToQString(station.name);
        PayloadRow widgets;
        widgets.name = new QLabel(name, table);
        widgets.weight = new QLabel(WeightText(station.weight, m_kilograms), table);
        // A station without a maximum (as a folder scan leaves it) says so, and reads back as 0.
        widgets.maxWeight = new QLineEdit(table);
        ShowWeight(widgets.maxWeight, station.maxWeight, true);
        widgets.maxWeight->setPlaceholderText(tr("no limit set"));
        widgets.maxWeight->setMaximumWidth(
            qMax(60, widgets.maxWeight->fontMetrics().horizontalAdvance(widgets.maxWeight->placeholderText()) + 16));
        widgets.type = new QComboBox(table);
        for (const std::wstring& typeName : station.typeNames)
            widgets.type->addItem(WStringToQString(typeName));
        // A type beyond the list is one the program does not know. A stored type is shown as it
        // is: the name suggested a type only when the station came new from the simulator.
        widgets.type->setCurrentIndex(
            station.type < static_cast<unsigned>(widgets.type->count()) ? static_cast<int>(station.type) : 0);
        m_payloadRows.append(widgets);
        table->setCellWidget(row, kStationName, widgets.name);
        table->setCellWidget(row, kStationWeight, widgets.weight);
        table->setCellWidget(row, kStationMaxWeight, widgets.maxWeight);
        table->setCellWidget(row, kStationType, widgets.type);
    }
    table->resizeColumnsToContents();
}

void MainWindowAircraftConfig::ReadForm()
{
    m_aircraft.title = QStringToWString(m_ui->lineEdit_AircraftName->text());
    m_aircraft.atcId = QStringToWString(m_ui->lineEdit_Registration->text());
    m_aircraft.atcType = QStringToWString(m_ui->lineEdit_Type->text());
    m_aircraft.atcModel = QStringToWString(m_ui->lineEdit_IcaoCode->text());
    m_aircraft.manufacturer = QStringToWString(m_ui->lineEdit_manufacturer->text());
    m_aircraft.checklistPath = QStringToWString(m_ui->lineEdit_path_checklist->text());
    m_aircraft.author = QStringToWString(m_ui->lineEdit_author->text());
    m_aircraft.version = QStringToWString(m_ui->lineEdit_version->text());

    m_aircraft.paxAsWeight = m_ui->radioButton_PaxAsWeight->isChecked() ? 1 : 0;
    const QLineEdit* paxWeight = m_ui->lineEdit_pax_weight;
    if (paxWeight->text() == paxWeight->property(kShownProperty).toString())
        m_aircraft.paxWeight = paxWeight->property(kPoundsProperty).toInt();
    else if (m_kilograms)
        m_aircraft.paxWeight =
            static_cast<int>(std::lround(ReadInt(paxWeight->text()) / aviation::units::kKilogramsPerPound));
    else
        m_aircraft.paxWeight = ReadInt(paxWeight->text());

    for (const WeightField& field : WeightFields())
        m_aircraft.*field.value = ReadWeight(field.edit);
    m_aircraft.cruiseAltitude = ReadInt(m_ui->lineEdit_CruiseAlt->text());
    m_aircraft.cruiseSpeed = ReadInt(m_ui->lineEdit_CruiseSpeed->text());
    m_aircraft.maxAltitude = ReadInt(m_ui->lineEdit_maxAlt->text());

    m_aircraft.climbTable = ReadRateTable(m_ui->tableWidget_climb, m_kilograms);
    m_aircraft.descentTable = ReadRateTable(m_ui->tableWidget_descent, m_kilograms);

    aviation::structs::AircraftPayload payload;
    for (const PayloadRow& row : m_payloadRows) {
        payload.AddStation(aviation::structs::AircraftPayloadStation(QStringToWString(row.name->text()), 0.0f,
                                                                     ReadWeight(row.maxWeight),
                                                                     static_cast<unsigned>(row.type->currentIndex())));
    }
    m_aircraft.payload = payload;
}

QStringList MainWindowAircraftConfig::FormState() const
{
    QStringList state;
    // The form's own fields; a cell's editor, open or not, shows in its cell once committed.
    for (const QLineEdit* edit : centralWidget()->findChildren<QLineEdit*>(QRegularExpression(QStringLiteral("^lineEdit_"))))
        state << edit->text();
    state << m_ui->comboBox_aircraftnames->currentText();
    for (const PayloadRow& row : m_payloadRows)
        state << row.name->text() << row.maxWeight->text() << QString::number(row.type->currentIndex());
    state << QString::number(m_ui->radioButton_PaxAsWeight->isChecked());
    for (const QTableWidget* table : {m_ui->tableWidget_climb, m_ui->tableWidget_descent}) {
        state << QString::number(table->rowCount());
        for (int row = 0; row < table->rowCount(); ++row) {
            for (int column = 0; column < table->columnCount(); ++column) {
                const QTableWidgetItem* item = table->item(row, column);
                state << (item ? item->data(Qt::EditRole).toString() : QStringLiteral("\x01"));
            }
        }
    }
    state << QString::number(m_payloadRows.size());
    return state;
}

// The marks use the checks of the folder scan's update question, run on what the form shows.
void MainWindowAircraftConfig::MarkProblems()
{
    using Field = ProfileProblem::Field;
    aviation::structs::Aircraft shown = m_aircraft;
    for (const WeightField& field : WeightFields())
        shown.*field.value = ReadWeight(field.edit);
    shown.cruiseSpeed = ReadInt(m_ui->lineEdit_CruiseSpeed->text());
    shown.cruiseAltitude = ReadInt(m_ui->lineEdit_CruiseAlt->text());
    shown.maxAltitude = ReadInt(m_ui->lineEdit_maxAlt->text());

    const QMap<Field, QLineEdit*> edits{
        {Field::EmptyWeight, m_ui->lineEdit_emptyWeight}, {Field::MaxTakeOffWeight, m_ui->lineEdit_maxTOW},
        {Field::MaxLandingWeight, m_ui->lineEdit_maxLW},  {Field::MaxRampWeight, m_ui->lineEdit_maxRamp},
        {Field::FuelFlow, m_ui->lineEdit_FuelFlow},       {Field::CruiseSpeed, m_ui->lineEdit_CruiseSpeed},
        {Field::CruiseAltitude, m_ui->lineEdit_CruiseAlt}};
    QMap<Field, QStringList> texts;
    QMap<Field, bool> contradicts;
    QStringList all;
    for (const ProfileProblem& problem : ProfileChecks::Check(shown, m_kilograms)) {
        texts[problem.field] << problem.text;
        if (problem.kind == ProfileProblem::Kind::Contradiction)
            contradicts[problem.field] = true;
        all << problem.text;
    }
    for (auto it = edits.constBegin(); it != edits.constEnd(); ++it) {
        QLineEdit* edit = it.value();
        if (!texts.contains(it.key())) {
            edit->setStyleSheet(QString());
            edit->setToolTip(QString());
            edit->setProperty("problem", QString());
            continue;
        }
        const bool contradiction = contradicts.value(it.key());
        edit->setStyleSheet(contradiction ? QStringLiteral("QLineEdit { background-color: #ffd0d0; }")
                                          : QStringLiteral("QLineEdit { background-color: #fff1b8; }"));
        edit->setToolTip(texts.value(it.key()).join(QLatin1Char('\n')));
        edit->setProperty("problem", contradiction ? QStringLiteral("contradiction") : QStringLiteral("missing"));
    }
    if (all.isEmpty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(all.join(QLatin1Char(' ')));
}
