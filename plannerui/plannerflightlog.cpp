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
#include <QTextCursor>
#include <QTextBrowser>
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

// A cell's text as shown: its tags left out, its entities read.
QString ShownText(const QString& cell)
{
    QString text;
    bool inTag = false;
    for (const QChar c : cell) {
        if (c == QLatin1Char('<')) {
            inTag = true;
        } else if (c == QLatin1Char('>')) {
            inTag = false;
        } else if (!inTag) {
            text += c;
        }
    }
    return text.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&#39;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
}

// Where the next cell of a row opens ("<td" or "<th" as a whole tag name, not "<thead"); -1 after
// the last.
int NextCell(const QString& row, int from)
{
    for (int open = row.indexOf(QLatin1Char('<'), from); open >= 0; open = row.indexOf(QLatin1Char('<'), open + 1)) {
        const QStringRef name = row.midRef(open + 1, 2);
        const QChar after = open + 3 < row.size() ? row.at(open + 3) : QChar();
        if ((name == QLatin1String("td") || name == QLatin1String("th")) &&
            (after == QLatin1Char('>') || after.isSpace())) {
            return open;
        }
    }
    return -1;
}

// The texts of a row's cells as shown.
QStringList CellTexts(const QString& row)
{
    QStringList texts;
    int at = 0;
    for (int open = NextCell(row, at); open >= 0; open = NextCell(row, at)) {
        const int close = row.indexOf(QLatin1String("</t"), open);
        if (close < 0) {
            break;
        }
        texts << ShownText(row.mid(open, close - open));
        at = close + 3;
    }
    return texts;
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
    // stays; the log is made, cut and put in from the event loop, a step at each pass, after the
    // plan's other views.
    browser->clear();
    m_shownHtml.clear();
    m_htmlPending = true;
    m_fillTimer.start();
}

const QString& PlannerFlightLog::ShownHtml()
{
    if (m_htmlPending) {
        m_htmlPending = false;
        m_shownHtml = Html(&m_parts);
    }
    return m_shownHtml;
}

void PlannerFlightLog::StopFilling()
{
    m_fillTimer.stop();
    m_parts = Parts();
    m_pieces.clear();
    m_next = 0;
    m_headStarts.clear();
    m_cellStarts.clear();
}

void PlannerFlightLog::Clear()
{
    StopFilling();
    m_shownHtml.clear();
    m_htmlPending = false;
    m_ui.textBrowser_flightplan->clear();
}

void PlannerFlightLog::Cut()
{
    const QString& html = m_shownHtml;
    const Parts& parts = m_parts;
    const auto piece = [&html](int from, int to) { return html.mid(from, to - from); };
    // As the HTML shows them: a run of white space is one blank, none at the ends; no tab or line
    // break of a plan file's text moves a cell.
    const auto cells = [](const QString& row) {
        QStringList texts = CellTexts(row);
        for (QString& text : texts) {
            text = text.simplified();
        }
        return texts;
    };
    const int rowCount = parts.rows.size();
    const QStringList head = cells(piece(parts.head, parts.body));
    QVector<QStringList> rows;
    rows.reserve(rowCount);
    for (int row = 0; row < rowCount; ++row) {
        rows << cells(piece(parts.rows.at(row), row + 1 < rowCount ? parts.rows.at(row + 1) : parts.totals));
    }
    const QStringList totals = cells(piece(parts.totals, parts.end));

    // Each column as wide as its widest cell, every cell measured: a text wider than its column
    // would push the rest of its row a column on. Head and totals are bold.
    QTextBrowser* browser = m_ui.textBrowser_flightplan;
    const QFont font = browser->document()->defaultFont();
    QFont bold = font;
    bold.setBold(true);
    TextWidths plainWidths(font);
    TextWidths boldWidths(bold);
    int columns = qMax(head.size(), totals.size());
    for (const QStringList& row : qAsConst(rows)) {
        columns = qMax(columns, row.size());
    }
    QVector<int> widths(columns, 0);
    const auto measure = [&widths](const QStringList& texts, TextWidths& measured) {
        for (int column = 0; column < texts.size(); ++column) {
            widths[column] = qMax(widths.at(column), measured.Of(texts.at(column)));
        }
    };
    measure(head, boldWidths);
    measure(totals, boldWidths);
    for (const QStringList& row : qAsConst(rows)) {
        measure(row, plainWidths);
    }
    // The head's names stand in the middle of their columns, as a table's head cells do.
    const QFontMetrics boldMetrics(bold);
    m_cellStarts = QVector<int>(columns, 0);
    m_headStarts = QVector<int>(columns, 0);
    int tableWidth = 0;
    for (int column = 0; column < columns; ++column) {
        const int width = widths.at(column) + 2 * kCellPadding;
        const int name = column < head.size() ? boldMetrics.horizontalAdvance(head.at(column)) : 0;
        m_cellStarts[column] = tableWidth + kCellPadding;
        m_headStarts[column] = tableWidth + (width - name) / 2;
        tableWidth += width;
    }
    // A fixed width: a change of the window's width then lays nothing out again.
    browser->setLineWrapMode(QTextEdit::FixedPixelWidth);
    browser->setLineWrapColumnOrWidth(qMax(tableWidth + 40, browser->viewport()->width()));

    const QChar tab(QLatin1Char('\t'));
    m_pieces.clear();
    m_pieces.reserve(rowCount + 8);
    m_pieces.append({Piece::Kind::Html, piece(0, parts.table)});
    m_pieces.append({Piece::Kind::Head, head.join(tab)});
    for (const QStringList& row : qAsConst(rows)) {
        m_pieces.append({Piece::Kind::Row, row.join(tab)});
    }
    m_pieces.append({Piece::Kind::Totals, totals.join(tab)});
    // After the table the METARs, cut between two of them every few lines (a block's end stands
    // for the line break there), and the fuel with the last of them.
    const QString br = QStringLiteral("<br>");
    // Each line ends with a break: the last of these is empty.
    const QStringList metars = piece(parts.metars, parts.fuel).split(br);
    Piece tail{Piece::Kind::Html, piece(parts.end + QStringLiteral("</tbody></table>").size(), parts.metars), 1};
    for (int line = 0; line + 1 < metars.size(); ++line) {
        tail.text += metars.at(line);
        tail.lines = line % kMetarsPerPiece + 1;
        if (tail.lines == kMetarsPerPiece && line + 2 < metars.size()) {
            m_pieces.append(tail);
            tail.text.clear();
        } else {
            tail.text += br;
        }
    }
    tail.text += html.mid(parts.fuel);
    m_pieces.append(tail);
    m_next = 0;
    m_batch = 16;
}

void PlannerFlightLog::PutIn()
{
    QElapsedTimer step;
    step.start();
    QTextBrowser* browser = m_ui.textBrowser_flightplan;
    const bool first = m_next == 0;
    const QTextBlockFormat headFormat = RowFormat(m_headStarts);
    const QTextBlockFormat rowFormat = RowFormat(m_cellStarts);
    const QTextCharFormat plain;
    const QTextCharFormat bold = BoldFormat();
    QTextCursor cursor(browser->document());
    cursor.movePosition(QTextCursor::End);
    // One change of the document: what went in before is only moved, not laid out again.
    cursor.beginEditBlock();
    for (int lines = 0; m_next < m_pieces.size() && (lines == 0 || lines + m_pieces.at(m_next).lines <= m_batch);
         ++m_next) {
        const Piece& piece = m_pieces.at(m_next);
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
    // As many lines next time as fit in a step on this machine.
    const qint64 took = step.nsecsElapsed();
    const qint64 budget = qint64(kStepMs) * 1000000;
    if (took < budget / 2) {
        m_batch *= 2;
    } else if (took > budget) {
        m_batch = qMax(1, m_batch / 2);
    }
}

void PlannerFlightLog::FillStep()
{
    // Making the log and cutting it take a pass each; so does every few pieces of it.
    if (m_htmlPending) {
        ShownHtml();
        m_fillTimer.start();
        return;
    }
    if (m_pieces.isEmpty()) {
        if (m_shownHtml.isEmpty()) {
            return;
        }
        Cut();
        m_fillTimer.start();
        return;
    }
    PutIn();
    if (m_next < m_pieces.size()) {
        m_fillTimer.start();
    } else {
        StopFilling();
    }
}

QString PlannerFlightLog::Html(Parts* parts) const
{
    const QFlightplan& plan = m_plan;
    Parts found;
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

    found.table = html.size();
    html += QStringLiteral("<table border='0' rules='all' cellpadding='5' style='border-collapse: collapse;'>");
    found.head = html.size();
    html += QStringLiteral("<thead><tr>");
    for (const char* header : {"Wayp", "Coords", "Type", "Alt", "Dir", "Dist", "Wind", "Temp", "Hdg", "TAS", "GS",
                               "Time", "Fuel", "Remarks"}) {
        html += QStringLiteral("<th>") + QLatin1String(header) + QStringLiteral("</th>");
    }
    html += QStringLiteral("</tr></thead><tbody>");
    found.body = html.size();

    const auto fuelText = [&plan](double pounds) {
        const DisplayedFuel fuel = DisplayFuel(pounds, plan.fuelWeightUnit, plan.fuelVolumeUnit);
        return fuel.unit.isEmpty() ? QString() : fuel.Text();
    };
    // The totals and leg figures the waypoint table shows too.
    const PlanTotals totals = PlanTotals::Of(plan);
    const LegFigures figures(plan);
    // A total that leaves legs out names them beside its "--".
    const QString leftOut = totals.LeftOutNote();
    const QString dash = QStringLiteral("-");
    const QString unset = QStringLiteral("--");
    for (int i = 0; i < plan.waypoints.size(); ++i) {
        const QWaypoint& point = plan.waypoints.at(i);
        const bool first = i == 0;
        // The legs the table measures: the same great circle, added up once in the totals.
        const double course = first ? 0.0 : plan.waypoints.at(i - 1).CourseTo(point);
        // The wind and temperature the leg was flown in, as the waypoint table shows them.
        const QString wind = TableWidgetWaypoints::WindShown(point);
        const QString temperature = TableWidgetWaypoints::TemperatureShown(point);
        // A value not calculated (-1) reads "--", as in the waypoint table; the first row ends no leg.
        const auto legValue = [&](double value, const QString& text) {
            return first ? dash : (value == -1 ? unset : text);
        };
        found.rows.append(html.size());
        html += QStringLiteral("<tr>");
        html += Cell(Escaped(point.ident));
        html += Cell(QString::asprintf("%.2f, %.2f", point.lat, point.lon));
        html += Cell(Escaped(point.TypeText()));
        html += Cell(TableWidgetWaypoints::HeightKnown(plan, i) ? QStringLiteral("%1ft").arg(point.elevation) : unset);
        html += Cell(first ? dash : QString::number(course, 'f', 0) + kDegree);
        // Tenths rounded along the running sum: hundreds of short legs each read more than 0.
        html += Cell(first ? dash : figures.DistanceText(i) + QStringLiteral(" NM"));
        html += Cell(wind.isEmpty() ? unset : Escaped(wind));
        html += Cell(temperature.isEmpty() ? unset : Escaped(temperature));
        html += Cell(legValue(point.heading, QString::number(qRound64(point.heading)) + kDegree));
        html += Cell(legValue(point.tas, QStringLiteral("%1 kt").arg(point.tas)));
        html += Cell(legValue(point.groundSpeed, QStringLiteral("%1 kt").arg(qRound64(point.groundSpeed))));
        // Times run on past a day, as the waypoint table shows them; legs at the precision that
        // adds up to the total.
        const QString time = figures.HourMinuteText(i);
        const QString fuel = figures.FuelText(i);
        html += Cell(first ? dash : (time.isEmpty() ? unset : time));
        html += Cell(first ? dash : (fuel.isEmpty() ? unset : fuel));
        html += Cell(Escaped(point.remarks));
        html += QStringLiteral("</tr>");
    }

    found.totals = html.size();
    html += QStringLiteral("<tr style='font-weight:bold;'>");
    for (int column = 0; column < 14; ++column) {
        QString text;
        if (column == 5) {
            text = totals.DistanceText();
        } else if (column == 11) {
            text = totals.timeKnown ? totals.TimeText() : unset;
        } else if (column == 12) {
            text = totals.fuelKnown ? fuelText(totals.fuel) : unset;
        } else if (column == 13) {
            text = Escaped(leftOut);
        }
        html += Cell(text);
    }
    html += QStringLiteral("</tr>");
    found.end = html.size();
    html += QStringLiteral("</tbody></table><br><h3>Metar</h3>");
    found.metars = html.size();

    QString lastMetar;
    for (const QWaypoint& point : plan.waypoints) {
        if (point.weatherSource == 1 && point.metarText != lastMetar) {
            html += Escaped(point.metarText) + QStringLiteral("<br>");
            lastMetar = point.metarText;
        }
    }
    found.fuel = html.size();

    // The summary is always in a unit: litres stand in when the plan names no volume unit.
    const int weightUnit = plan.fuelWeightUnit;
    const int volumeUnit = weightUnit != 0 ? 0 : (plan.fuelVolumeUnit == 1 ? 1 : 2);
    const auto summary = [weightUnit, volumeUnit](double pounds) { return DisplayFuel(pounds, weightUnit, volumeUnit); };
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
    // Without the route's fuel (no leg calculated, or a profile without fuel flow) there is no total.
    html += QStringLiteral("<h3>Fuel</h3><table>");
    const QString withoutLegs = leftOut.isEmpty() ? QString() : QStringLiteral(" (") + Escaped(leftOut) + QLatin1Char(')');
    html += row(QStringLiteral("Fuel Route:"), totals.fuelKnown ? route.Text() : unset + withoutLegs);
    html += row(QStringLiteral("Fuel Taxi:"), taxi.Text());
    html += row(QStringLiteral("Fuel Holding:"), holding.Text());
    html += row(QStringLiteral("Fuel Extra:"), extra.Text());
    html += row(QStringLiteral("<b>Fuel Total:</b>"),
                QStringLiteral("<b>") +
                    (totals.fuelKnown ? total.Text() : unset) + QStringLiteral("</b>") +
                    (totals.fuelKnown ? QString() : withoutLegs));
    html += QStringLiteral("</table>");
    if (parts) {
        *parts = found;
    }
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
                                QStringLiteral("The PDF could not be written: ") + fileName + QStringLiteral(": ") + error);
        return;
    }
    if (m_prompt->Ask(QStringLiteral("Nimbrava - Flight planner"),
                      QStringLiteral("Open Flightplan as Pdf ") + fileName + QStringLiteral(" ?")) &&
        m_openUrl) {
        m_openUrl(QUrl::fromLocalFile(fileName));
    }
}
