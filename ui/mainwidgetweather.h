#pragma once

#include <QMap>
#include <QPalette>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <memory>

#include "aviation/metar.h"

class QEvent;

class QLineEdit;
class QListWidgetItem;
class WidgetMetarUndock;

namespace aviation::weather {
class Grib;
}

namespace Ui {
class Form_weather;
}

// The central METAR/TAF panel: a list of every different report shown (newest first), the ICAO
// request field, the time of the weather in use, the age of outdated weather and the upper-air
// table. The core writes into it;
// it answers only with OnMetarRequest.
class MainWidgetWeather : public QWidget
{
    Q_OBJECT

public:
    explicit MainWidgetWeather(QWidget* parent = nullptr);
    ~MainWidgetWeather() override;

    void DisplayMetar(const aviation::weather::Metar& metar);
    void SetUpperAirTable(const aviation::weather::Grib& grib);
    void SetWeatherTime(const QString& text);
    // How old the weather shown is once it is outdated, in warning colours; hidden when empty.
    void SetWeatherAge(const QString& text);
    // The upper air in use: its time and source, or that there is none.
    void SetUpperAirInfo(const QString& text);

    // The ICAO field, for the core's station completer.
    QLineEdit* GetMetarLineEdit() const;
    // The ICAO field completes these idents (case does not matter).
    void SetAirportIdents(const QStringList& idents);

signals:
    void OnMetarRequest(QString icao);

public slots:
    void OnGetMetarClicked();
    void OnMetarListWidgetItemDblClicked(QListWidgetItem* item);
    void OnContextMenu(QPoint pos);
    void OnBackgroundIcao(QString icao, bool isFalse);
    void OnBackgroundIcao(QString icao);
    void OnEnableGetMetarButton(bool enabled);
    void OnEnableGetMetarButton();
    void OnDlgMetarUndock();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::Form_weather> m_ui;
    QMap<QString, aviation::weather::Metar> m_metars;
    QString m_lastText;
    QPalette m_savedPalette;
    WidgetMetarUndock* m_undock = nullptr;

    // Reports added to any panel's list; decides the line colour.
    static int s_displayCount;
};
