#include "plannerui/plannerflightlog.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHash>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <QtMath>

#include "flightplanner/flightplanworker.h"
#include "flightplanner/fuelunits.h"
#include "flightplanner/plantotals.h"
#include "navdata/qflightplan.h"
#include "plannerui/plannerbusy.h"
#include "plannerui/tablewidgetwaypoints.h"
#include "services/modalrunner.h"
#include "services/passbudget.h"
#include "services/replacefile.h"
#include "services/settingskey.h"
#include "services/timehelpers.h"
#include "services/userprompt.h"
#include "ui_mainwidgetflightplanner.h"

namespace {

const QChar kDegree(0x00B0);
// How much smaller than on screen the PDF may draw the log to fit the waypoint table's columns
// across an A4 page.
constexpr qreal kPdfMaxShrink = 2.5;

QString Cell(const QString& text)
{
    return QStringLiteral("<td>") + text + QStringLiteral("</td>");
}

QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// Cells as the HTML shows them: a run of white space is one blank, none at the ends, so that no
// tab or line break of a plan file's text moves a cell.
QStringList Shown(QStringList cells)
{
    for (QString& cell : cells) {
        cell = cell.simplified();
    }
    return cells;
}

// The widths of texts in a font as the sums of their characters' advances, each character measured
// once: within a pixel or two of the shaped text (kerning mostly draws pairs together, and a cell's
// padding takes the rest) at a small part of the cost of shaping every cell of a long log.
class TextWidths
{
public:
    explicit TextWidths(const QFont& font) : m_metrics(font) {}

    int Of(const QString& text)
    {
        qreal width = 0;
        for (const QChar c : text) {
            auto found = m_advances.constFind(c.unicode());
            if (found == m_advances.constEnd()) {
                found = m_advances.insert(c.unicode(), m_metrics.horizontalAdvance(c));
            }
            width += *found;
        }
        return qCeil(width);
    }

private:
    QFontMetricsF m_metrics;
    QHash<ushort, qreal> m_advances;
};

// A line of the log's waypoint table: its cells' texts beginning at starts (from the table's left
// edge), the first through the block's margin, the others at tab stops.
QTextBlockFormat RowFormat(const QVector<int>& starts)
{
    QTextBlockFormat format;
    QList<QTextOption::Tab> stops;
    const int first = starts.isEmpty() ? 0 : starts.first();
    for (int column = 1; column < starts.size(); ++column) {
        stops << QTextOption::Tab(starts.at(column) - first, QTextOption::LeftTab);
    }
    format.setTabPositions(stops);
    format.setLeftMargin(first);
    // A cell's padding above and below; the margins of neighbouring blocks overlap.
    format.setTopMargin(2 * PlannerFlightLog::kCellPadding);
    return format;
}

QTextCharFormat BoldFormat()
{
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    return format;
}

} // namespace

// A long log going into the tab: its table's lines made a few at a time and measured as they are
// made, then cut into the pieces that go in, each laid out once as it goes in.
struct PlannerFlightLog::LongLog
{
    // A piece of a long log: HTML, or a line of the waypoint table (its head, a waypoint's row or
    // the totals), its cells between tabs; and how many lines it holds.
    struct Piece
    {
        enum class Kind { Html, Head, Row, Totals };
        Kind kind;
        QString text;
        int lines = 1;
    };

    LongLog(const QFlightplan& plan, const QFont& font)
        : totals(PlanTotals::Of(plan)), figures(plan), plainWidths(font), boldWidths(Bold(font))
    {
    }
    static QFont Bold(QFont font)
    {
        font.setBold(true);
        return font;
    }
    // Each column as wide as its widest cell so far: a text wider than its column would push the
    // rest of its row a column on.
    void Measure(const QStringList& cells, TextWidths& measured)
    {
        if (widths.size() < cells.size()) {
            widths.resize(cells.size());
        }
        for (int column = 0; column < cells.size(); ++column) {
            widths[column] = qMax(widths.at(column), measured.Of(cells.at(column)));
        }
    }

    const PlanTotals totals;
    const LegFigures figures;
    TextWidths plainWidths;
    TextWidths boldWidths;
    // The table's lines made so far and its totals, as the HTML shows them (Shown).
    QVector<QStringList> rows;
    QStringList totalsCells;
    QVector<int> widths;
    QVector<Piece> pieces;
    int next = 0;
    // How many lines the next step puts in.
    int batch = 16;
    // Where the head's names and the rows' cells begin, from the table's left edge.
    QVector<int> headStarts;
    QVector<int> cellStarts;
};

PlannerFlightLog::PlannerFlightLog(QWidget* window, Ui_Form_Flightplanner& form, const QFlightplan& plan,
                                   const aviation::structs::Aircraft& aircraft, PlannerBusy& busy)
    : m_window(window), m_ui(form), m_plan(plan), m_aircraft(aircraft), m_busy(busy)
{
    m_ui.textBrowser_flightplan->setContextMenuPolicy(Qt::CustomContextMenu);
    m_fillTimer.setSingleShot(true);
    m_fillTimer.setInterval(0);
    connect(&m_fillTimer, &QTimer::timeout, this, &PlannerFlightLog::FillStep);
    connect(m_ui.textBrowser_flightplan, &QWidget::customContextMenuRequested, this, &PlannerFlightLog::OnContextMenu);
}

PlannerFlightLog::~PlannerFlightLog() = default;

void PlannerFlightLog::Show()
{
    StopFilling();
    QTextBrowser* browser = m_ui.textBrowser_flightplan;
    if (m_plan.waypoints.size() <= kRowsAtOnce) {
        m_htmlPending = false;
        m_shownHtml = Html();
        browser->setLineWrapMode(QTextEdit::WidgetWidth);
        browser->setHtml(m_shownHtml);
        return;
    }
    // Emptied first, so that the change of wrapping lays out nothing and no log of the plan before
    // stays; the log is made and put in from the event loop, a step at each pass, after the plan's
    // other views. Its HTML is made only when it is printed.
    browser->clear();
    m_shownHtml.clear();
    m_htmlPending = true;
    m_filling = std::make_unique<LongLog>(m_plan, browser->document()->defaultFont());
    m_fillTimer.start();
}

const QString& PlannerFlightLog::ShownHtml()
{
    if (m_htmlPending) {
        m_htmlPending = false;
        m_shownHtml = Html();
    }
    return m_shownHtml;
}

void PlannerFlightLog::StopFilling()
{
    m_fillTimer.stop();
    m_filling.reset();
}

void PlannerFlightLog::Clear()
{
    StopFilling();
    m_shownHtml.clear();
    m_htmlPending = false;
    m_ui.textBrowser_flightplan->clear();
}

bool PlannerFlightLog::MakeRows()
{
    QElapsedTimer step;
    step.start();
    LongLog& filling = *m_filling;
    if (filling.rows.isEmpty()) {
        filling.totalsCells = Shown(TotalsCells(filling.totals));
        filling.Measure(HeadCells(), filling.boldWidths);
        filling.Measure(filling.totalsCells, filling.boldWidths);
    }
    // A few rows between looks at the clock.
    constexpr int kRowsPerLook = 16;
    const qint64 budget = PassBudget::LeftMs();
    const int count = m_plan.waypoints.size();
    while (filling.rows.size() < count) {
        const QStringList cells = Shown(RowCells(filling.rows.size(), filling.figures));
        filling.Measure(cells, filling.plainWidths);
        filling.rows.append(cells);
        if (filling.rows.size() % kRowsPerLook == 0 && step.elapsed() >= budget) {
            break;
        }
    }
    return filling.rows.size() == count;
}

void PlannerFlightLog::Cut()
{
    LongLog& filling = *m_filling;
    // The head's names stand in the middle of their columns, as a table's head cells do.
    QTextBrowser* browser = m_ui.textBrowser_flightplan;
    const QStringList head = HeadCells();
    const QFontMetrics boldMetrics(LongLog::Bold(browser->document()->defaultFont()));
    const int columns = filling.widths.size();
    filling.cellStarts = QVector<int>(columns, 0);
    filling.headStarts = QVector<int>(columns, 0);
    int tableWidth = 0;
    for (int column = 0; column < columns; ++column) {
        const int width = filling.widths.at(column) + 2 * kCellPadding;
        const int name = column < head.size() ? boldMetrics.horizontalAdvance(head.at(column)) : 0;
        filling.cellStarts[column] = tableWidth + kCellPadding;
        filling.headStarts[column] = tableWidth + (width - name) / 2;
        tableWidth += width;
    }
    // A fixed width: a change of the window's width then lays nothing out again.
    browser->setLineWrapMode(QTextEdit::FixedPixelWidth);
    browser->setLineWrapColumnOrWidth(qMax(tableWidth + 40, browser->viewport()->width()));

    using Piece = LongLog::Piece;
    const QChar tab(QLatin1Char('\t'));
    QVector<Piece>& pieces = filling.pieces;
    pieces.reserve(filling.rows.size() + 8);
    pieces.append({Piece::Kind::Html, HeaderHtml()});
    pieces.append({Piece::Kind::Head, head.join(tab)});
    for (const QStringList& row : qAsConst(filling.rows)) {
        pieces.append({Piece::Kind::Row, row.join(tab)});
    }
    pieces.append({Piece::Kind::Totals, filling.totalsCells.join(tab)});
    filling.rows.clear();
    // After the table the METARs, a few lines to a piece (a block's end stands for the line break
    // between two pieces), and the fuel with the last of them.
    const QString br = QStringLiteral("<br>");
    const QStringList metars = MetarLines();
    Piece tail{Piece::Kind::Html, br + QStringLiteral("<h3>Metar</h3>"), 1};
    for (int line = 0; line < metars.size(); ++line) {
        tail.text += metars.at(line);
        tail.lines = line % kMetarsPerPiece + 1;
        if (tail.lines == kMetarsPerPiece && line + 1 < metars.size()) {
            pieces.append(tail);
            tail.text.clear();
        } else {
            tail.text += br;
        }
    }
    tail.text += FuelHtml(filling.totals);
    pieces.append(tail);
}

void PlannerFlightLog::PutIn()
{
    QElapsedTimer step;
    step.start();
    const qint64 budget = PassBudget::LeftMs() * 1000000;
    LongLog& filling = *m_filling;
    using Piece = LongLog::Piece;
    QTextBrowser* browser = m_ui.textBrowser_flightplan;
    const bool first = filling.next == 0;
    const QTextBlockFormat headFormat = RowFormat(filling.headStarts);
    const QTextBlockFormat rowFormat = RowFormat(filling.cellStarts);
    const QTextCharFormat plain;
    const QTextCharFormat bold = BoldFormat();
    QTextCursor cursor(browser->document());
    cursor.movePosition(QTextCursor::End);
    // One change of the document: what went in before is only moved, not laid out again.
    cursor.beginEditBlock();
    // With the pass's budget spent by other steps, a piece only.
    const int most = budget > 0 ? filling.batch : 1;
    for (int lines = 0;
         filling.next < filling.pieces.size() && (lines == 0 || lines + filling.pieces.at(filling.next).lines <= most);
         ++filling.next) {
        const Piece& piece = filling.pieces.at(filling.next);
        lines += piece.lines;
        switch (piece.kind) {
        case Piece::Kind::Html:
            if (!cursor.atStart()) {
                cursor.insertBlock(QTextBlockFormat(), plain);
            }
            cursor.insertHtml(piece.text);
            break;
        case Piece::Kind::Head:
            cursor.insertBlock(headFormat, bold);
            cursor.insertText(piece.text);
            break;
        case Piece::Kind::Row:
            cursor.insertBlock(rowFormat, plain);
            cursor.insertText(piece.text);
            break;
        case Piece::Kind::Totals:
            cursor.insertBlock(rowFormat, bold);
            cursor.insertText(piece.text);
            break;
        }
    }
    cursor.endEditBlock();
    if (first) {
        // The view's own cursor went along with the first piece; at the top it stays there while
        // the rest goes in after it: the log is read from its start, not followed to its end.
        browser->moveCursor(QTextCursor::Start);
    }
    // As many lines next time as fit in the pass's budget on this machine.
    if (budget == 0) {
        return;
    }
    const qint64 took = step.nsecsElapsed();
    if (took < budget / 2) {
        filling.batch *= 2;
    } else if (took > budget) {
        filling.batch = qMax(1, filling.batch / 2);
    }
}

void PlannerFlightLog::FillStep()
{
    if (!m_filling) {
        return;
    }
    // A pass whose budget other work took has the log follow in the next.
    if (!m_fillStep.Due()) {
        m_fillTimer.start();
        return;
    }
    // The table's lines are made a few at a time, then cut into pieces in a pass of their own,
    // then put in a few pieces at a time.
    if (m_filling->pieces.isEmpty()) {
        if (MakeRows()) {
            Cut();
        }
        m_fillTimer.start();
        return;
    }
    PutIn();
    if (m_filling->next < m_filling->pieces.size()) {
        m_fillTimer.start();
    } else {
        StopFilling();
    }
}

QString PlannerFlightLog::HeaderHtml() const
{
    const QFlightplan& plan = m_plan;
    QString html =
        QStringLiteral("<center><h2>Nimbrava-FP</h2> <b style='color:red;'>NOT FOR REAL WORLD NAVIGATION</b></center>");
    if (m_ui.comboBox_aircraft_type->currentIndex() > 0) {
        html += QStringLiteral("Aircraft: <b>") + Escaped(m_ui.comboBox_aircraft_type->currentText()) +
                QStringLiteral(", ") + Escaped(m_ui.comboBox_aircraft_variant->currentText()) +
                QStringLiteral("</b><br>");
    }
    const auto airportLine = [](const QString& label, const QAirport& airport) {
        return label + QStringLiteral(": <b>") + Escaped(airport.ident) + QStringLiteral("</b>, ") +
               Escaped(airport.name) + QStringLiteral("<br>");
    };
    html += airportLine(QStringLiteral("Departure"), plan.departure);
    html += airportLine(QStringLiteral("Destination"), plan.destination);
    if (!plan.alternate.ident.isEmpty()) {
        html += airportLine(QStringLiteral("Alternate"), plan.alternate);
    }
    return html;
}

QStringList PlannerFlightLog::HeadCells()
{
    return {QStringLiteral("Wayp"), QStringLiteral("Coords"), QStringLiteral("Type"), QStringLiteral("Alt"),
            QStringLiteral("Dir"),  QStringLiteral("Dist"),   QStringLiteral("Wind"), QStringLiteral("Temp"),
            QStringLiteral("Hdg"),  QStringLiteral("TAS"),    QStringLiteral("GS"),   QStringLiteral("Time"),
            QStringLiteral("Fuel"), QStringLiteral("Remarks")};
}

QStringList PlannerFlightLog::RowCells(int index, const LegFigures& figures) const
{
    const QFlightplan& plan = m_plan;
    const QWaypoint& point = plan.waypoints.at(index);
    const bool first = index == 0;
    const QString dash = QStringLiteral("-");
    const QString unset = QStringLiteral("--");
    // The legs the table measures: the same great circle, added up once in the totals.
    const double course = first ? 0.0 : plan.waypoints.at(index - 1).CourseTo(point);
    // The wind and temperature the leg was flown in, as the waypoint table shows them.
    const QString wind = TableWidgetWaypoints::WindShown(point);
    const QString temperature = TableWidgetWaypoints::TemperatureShown(point);
    // A value not calculated (-1) reads "--", as in the waypoint table; the first row ends no leg.
    const auto legValue = [&](double value, const QString& text) {
        return first ? dash : (value == -1 ? unset : text);
    };
    // Times run on past a day, as the waypoint table shows them; legs at the precision that adds up
    // to the total.
    const QString time = figures.HourMinuteText(index);
    const QString fuel = figures.FuelText(index);
    return {point.ident, QString::asprintf("%.2f, %.2f", point.lat, point.lon), point.TypeText(),
            TableWidgetWaypoints::HeightKnown(plan, index) ? QStringLiteral("%1ft").arg(point.elevation) : unset,
            first ? dash : QString::number(course, 'f', 0) + kDegree,
            // Tenths rounded along the running sum: hundreds of short legs each read more than 0.
            first ? dash : figures.DistanceText(index) + QStringLiteral(" NM"), wind.isEmpty() ? unset : wind,
            temperature.isEmpty() ? unset : temperature,
            legValue(point.heading, QString::number(qRound64(point.heading)) + kDegree),
            legValue(point.tas, QStringLiteral("%1 kt").arg(point.tas)),
            legValue(point.groundSpeed, QStringLiteral("%1 kt").arg(qRound64(point.groundSpeed))),
            first ? dash : (time.isEmpty() ? unset : time), first ? dash : (fuel.isEmpty() ? unset : fuel),
            point.remarks};
}

QStringList PlannerFlightLog::TotalsCells(const PlanTotals& totals) const
{
    const QString unset = QStringLiteral("--");
    QStringList cells;
    for (int column = 0; column < 14; ++column) {
        QString text;
        if (column == 5) {
            text = totals.DistanceText();
        } else if (column == 11) {
            text = totals.timeKnown ? totals.TimeText() : unset;
        } else if (column == 12) {
            const DisplayedFuel fuel = DisplayFuel(totals.fuel, m_plan.fuelWeightUnit, m_plan.fuelVolumeUnit);
            text = !totals.fuelKnown ? unset : (fuel.unit.isEmpty() ? QString() : fuel.Text());
        } else if (column == 13) {
            // A total that leaves legs out names them beside its "--".
            text = totals.LeftOutNote();
        }
        cells << text;
    }
    return cells;
}

QStringList PlannerFlightLog::MetarLines() const
{
    QStringList lines;
    QString lastMetar;
    for (const QWaypoint& point : m_plan.waypoints) {
        if (point.weatherSource == 1 && point.metarText != lastMetar) {
            lines << Escaped(point.metarText);
            lastMetar = point.metarText;
        }
    }
    return lines;
}

QString PlannerFlightLog::FuelHtml(const PlanTotals& totals) const
{
    // The summary is always in a unit: litres stand in when the plan names no volume unit.
    const int weightUnit = m_plan.fuelWeightUnit;
    const int volumeUnit = weightUnit != 0 ? 0 : (m_plan.fuelVolumeUnit == 1 ? 1 : 2);
    const auto summary = [weightUnit, volumeUnit](double pounds) {
        return DisplayFuel(pounds, weightUnit, volumeUnit);
    };
    const aviation::structs::Aircraft& aircraft = m_aircraft;
    const DisplayedFuel route = summary(totals.fuel);
    const DisplayedFuel taxi = summary(aircraft.taxiFuel);
    const DisplayedFuel holding = summary(aircraft.holdingFuel);
    const DisplayedFuel extra = summary(aircraft.extraFuel);
    // The total of the unrounded figures, rounded once as every total is.
    const DisplayedFuel total =
        summary(totals.fuel + double(aircraft.taxiFuel) + double(aircraft.holdingFuel) + double(aircraft.extraFuel));
    const auto row = [](const QString& label, const QString& value) {
        return QStringLiteral("<tr><td>") + label + QStringLiteral("</td><td>") + value + QStringLiteral("</td></tr>");
    };
    const QString unset = QStringLiteral("--");
    const QString leftOut = totals.LeftOutNote();
    // Without the route's fuel (no leg calculated, or a profile without fuel flow) there is no total.
    QString html = QStringLiteral("<h3>Fuel</h3><table>");
    const QString withoutLegs =
        leftOut.isEmpty() ? QString() : QStringLiteral(" (") + Escaped(leftOut) + QLatin1Char(')');
    html += row(QStringLiteral("Fuel Route:"), totals.fuelKnown ? route.Text() : unset + withoutLegs);
    html += row(QStringLiteral("Fuel Taxi:"), taxi.Text());
    html += row(QStringLiteral("Fuel Holding:"), holding.Text());
    html += row(QStringLiteral("Fuel Extra:"), extra.Text());
    html += row(QStringLiteral("<b>Fuel Total:</b>"),
                QStringLiteral("<b>") + (totals.fuelKnown ? total.Text() : unset) + QStringLiteral("</b>") +
                    (totals.fuelKnown ? QString() : withoutLegs));
    html += QStringLiteral("</table>");
    return html;
}

QString PlannerFlightLog::Html() const
{
    const PlanTotals totals = PlanTotals::Of(m_plan);
    const LegFigures figures(m_plan);
    QString html = HeaderHtml();
    html += QStringLiteral("<table border='0' rules='all' cellpadding='5' style='border-collapse: collapse;'>");
    html += QStringLiteral("<thead><tr>");
    for (const QString& name : HeadCells()) {
        html += QStringLiteral("<th>") + name + QStringLiteral("</th>");
    }
    html += QStringLiteral("</tr></thead><tbody>");
    const auto row = [&html](const QStringList& cells) {
        for (const QString& cell : cells) {
            html += Cell(Escaped(cell));
        }
        html += QStringLiteral("</tr>");
    };
    for (int i = 0; i < m_plan.waypoints.size(); ++i) {
        html += QStringLiteral("<tr>");
        row(RowCells(i, figures));
    }
    html += QStringLiteral("<tr style='font-weight:bold;'>");
    row(TotalsCells(totals));
    html += QStringLiteral("</tbody></table><br><h3>Metar</h3>");
    for (const QString& line : MetarLines()) {
        html += line + QStringLiteral("<br>");
    }
    html += FuelHtml(totals);
    return html;
}

void PlannerFlightLog::OnContextMenu(const QPoint& pos)
{
    if (!m_runner) {
        return;
    }
    QMenu menu(m_window);
    QAction* selectAll = menu.addAction(QStringLiteral("Select All"));
    QAction* copy = menu.addAction(QStringLiteral("Copy"));
    QAction* pdf = menu.addAction(QStringLiteral("Create PDF"));
    QTextBrowser* browser = m_ui.textBrowser_flightplan;
    QAction* chosen = m_runner->Exec(menu, browser->viewport()->mapToGlobal(pos));
    if (chosen == selectAll) {
        browser->selectAll();
    } else if (chosen == copy) {
        QApplication::clipboard()->setText(browser->textCursor().selection().toPlainText());
    } else if (chosen == pdf) {
        CreatePdf();
    }
}

bool PlannerFlightLog::WritePdf(const QString& fileName, QString& error)
{
    // The PDF is made in memory and put in place whole: the PDF engine does not notice a write
    // that a full disk refused, and a file opened for it would have emptied the one it replaces.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QPdfWriter printer(&bytes);
    // At the screen's resolution, as the log is shown.
    const QScreen* screen = QGuiApplication::primaryScreen();
    printer.setResolution(screen ? qRound(screen->logicalDotsPerInchY()) : 96);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);

    // The log runs onto as many pages as it needs; the waypoint table's column header stands on
    // top of each page it continues on.
    QTextDocument document;
    // The whole log shown, also while the tab is still taking it in.
    const QString& shown = ShownHtml();
    document.setHtml(shown.isEmpty() ? m_ui.textBrowser_flightplan->toHtml() : shown);
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (table && table->rows() > 1 &&
            table->cellAt(0, 0).firstCursorPosition().block().text() == QLatin1String("Wayp")) {
            QTextTableFormat format = table->format();
            format.setHeaderRowCount(1);
            table->setFormat(format);
        }
    }
    document.documentLayout()->setPaintDevice(&printer);
    const QRectF page(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    // Laid out on a page wide enough for every column, then drawn smaller so that the widest row
    // fits across the paper: no cell wraps its figures.
    document.setPageSize(QSizeF(page.width() * kPdfMaxShrink, page.height()));
    const qreal shrink = qBound<qreal>(1.0, document.idealWidth() / page.width(), kPdfMaxShrink);
    document.setPageSize(page.size() * shrink);

    QPainter painter;
    if (!painter.begin(&printer)) {
        error = QStringLiteral("the PDF could not be begun");
        return false;
    }
    painter.scale(1.0 / shrink, 1.0 / shrink);
    const qreal pageHeight = page.height() * shrink;
    for (int index = 0; index < document.pageCount(); ++index) {
        if (index > 0 && !printer.newPage()) {
            painter.end();
            error = QStringLiteral("page %1 could not be begun").arg(index + 1);
            return false;
        }
        const QRectF shown(0, pageHeight * index, page.width() * shrink, pageHeight);
        painter.save();
        painter.translate(0, -shown.top());
        painter.setClipRect(shown);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = shown;
        document.documentLayout()->draw(&painter, context);
        painter.restore();
    }
    if (!painter.end()) {
        error = QStringLiteral("the PDF could not be finished");
        return false;
    }
    return ReplaceFile(fileName, bytes.data(), error);
}

void PlannerFlightLog::CreatePdf()
{
    if (!m_prompt || m_busy.IsBusy()) {
        return;
    }
    if (m_plan.waypoints.isEmpty()) {
        m_prompt->ShowPlainText(UserPrompt::Icon::Information, QStringLiteral("Nimbrava - Flight planner"),
                                QStringLiteral("There is no flight plan to print. Create or import a route first."));
        return;
    }
    // The idents come from plan files and services: only their letters and digits make the name.
    const QString proposed = DocumentsFolder() + QLatin1Char('/') +
                             FlightplanWorker::FileNameIdent(m_plan.departure.ident) + QLatin1Char('_') +
                             FlightplanWorker::FileNameIdent(m_plan.destination.ident) + QStringLiteral(".pdf");
    const QString fileName =
        m_prompt->SaveFile(QStringLiteral("Save PDF-Nimbrava Flightplan"), proposed, QStringLiteral(" pdf (*.pdf)"));
    if (fileName.isEmpty()) {
        return;
    }
    QString error;
    if (!WritePdf(fileName, error)) {
        m_prompt->ShowPlainText(UserPrompt::Icon::Critical, QStringLiteral("Nimbrava - Flight planner"),
                                QStringLiteral("The PDF could not be written: ") + fileName + QStringLiteral(": ") +
                                    error);
        return;
    }
    if (m_prompt->Ask(QStringLiteral("Nimbrava - Flight planner"),
                      QStringLiteral("Open Flightplan as Pdf ") + fileName + QStringLiteral(" ?")) &&
        m_openUrl) {
        m_openUrl(QUrl::fromLocalFile(fileName));
    }
}
