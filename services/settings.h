#pragma once

#include <QByteArray>
#include <QGeoCoordinate>
#include <QHash>
#include <QObject>
#include <QRecursiveMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "services/credentialstore.h"
#include "services/settingskey.h"
#include "services/settingsweather.h"
#include "services/simulatorids.h"

#include "services/inifile.h"

class QThread;

namespace aviation {
class Position;
}

// The program's one settings object: a cached copy of every key of the current ini file, read by all
// threads. One lock guards the cache and the file; setters only change the cache until save().
// The account tokens live in the protected credential storage: the constructor waits for them (the
// program's start, before the window), later loads and saves hand them to a thread of their own and
// the answers come back as they arrive.
class Settings : public QObject
{
    Q_OBJECT

public:
    // What tests replace: where account tokens live and the draw that picks a weather server.
    struct Environment
    {
        // Null: the desktop's protected storage.
        std::shared_ptr<CredentialStore> credentials;
        // Null: a generator seeded with the current time.
        std::function<quint32()> random;
    };

    explicit Settings(const QString& fileName, QObject* parent = nullptr);
    Settings(const QString& fileName, Environment environment, QObject* parent = nullptr);
    ~Settings() override;

    // Who asks for a save: the user (a dialog's OK) or the program on its own (closing, opening
    // the settings). The program never writes a file that was read with errors.
    enum class SaveKind { User, Automatic };

    // Reads the blocks the file carries over the values in use: a setting the file does not hold,
    // or cannot give (a damaged line, a value that does not fit), keeps the value it had. A damaged
    // file gives only what stands whole in it; the load report names every setting it could not
    // give, and only the user's save writes such a file.
    void load(const QString& fileName);
    // False when the file could not be written whole; the file stays as it was, the reason is
    // logged and saveFailed tells the window. A profile file that exists keeps what it holds:
    // only the values that differ from it are written, a setting it did not hold only once changed
    // while it is in use, and a file that holds them all already is left as it is.
    bool save(const QString& fileName, SaveKind kind = SaveKind::User);
    QStringList getProfileList() const;
    // A profile is a file of the profiles folder, named without any folder.
    static bool IsBareFileName(const QString& name);
    // The file of the profile of that name.
    QString ProfilePath(const QString& name) const;
    // Reads a profile's file as load() does; a damaged one in part. One that does not exist or of
    // which nothing can be read (cannot be opened, a typed value the program never writes) is not
    // read: the values in use stay, such a file is kept in Backups and written only by the user's
    // save, and the load report says why. False then.
    bool loadProfile(const QString& fileName);
    // Chooses the profile of that name and reads its file; a profile that loadProfile refuses
    // leaves the choice and the values in use as they were. False then.
    bool useProfile(const QString& name);

    // The values in use, to put back what a cancelled dialog changed. The account tokens are not
    // among them: the protected storage may hand them over meanwhile.
    struct Values
    {
        std::array<QVariant, SettingKeyCount> values;
    };
    Values currentValues() const;
    void restoreValues(const Values& values);

    // What the loads since the last call found wrong in their files: one warning line per value
    // that fell back to its default (key, value, default) and per file that could not be read,
    // the copies of such files made in the Backups folder and the last good copies of them.
    // Each damaged file is reported once. Taking the report empties it.
    struct LoadReport
    {
        QStringList warnings;
        // Profiles that were not read, and why: the values in use stayed.
        QStringList refused;
        QStringList backups;
        QStringList lastGoodCopies;
        // Switches on in the copy kept of a damaged file (its last good copy, else what of it could
        // be read) that are off now, "Record flight" first; and that copy.
        QStringList turnedOff;
        QString turnedOffSource;
        // Values of settings that nimbrava.ini lost at the start and its last good copy holds:
        // the setting and the line that shows it with the copy's value and the value in use now,
        // "Record flight" first; and that copy.
        struct Lost
        {
            QString name;
            QString shown;
        };
        QVector<Lost> lost;
        QString lostCopy;

        bool IsEmpty() const { return warnings.isEmpty() && refused.isEmpty() && lost.isEmpty(); }
        // The user is asked whether to take the copy's values (restoreLostValues).
        bool Asks() const { return !lost.isEmpty(); }
        // What the user is told, in words; with lost values it ends in that question.
        QString Message() const;
        // The choices of that question: the first takes the copy's values.
        static QStringList LostChoices();
        // The log line that names the lost values.
        QString LostLine() const;

    private:
        QString LostPart() const;
    };
    LoadReport takeLoadReport();

    // Puts the last good copy's values of the settings the start found lost back into use, those
    // not changed since; a restored profile choice reads its profile. nimbrava.ini gets them at its
    // next save. The number of settings restored.
    int restoreLostValues();

    // Calls handed to the protected storage whose answers have not come back yet.
    int CredentialCallsPending() const;

signals:
    // A save failed; the text names the file and the reason.
    void saveFailed(const QString& message);
    // The tokens that a load of the main file asked the protected storage for have come and are in
    // use (a token set meanwhile is kept); until then the ones in use before stay.
    void sigCredentialsLoaded();
    // A profile file was created: lists of profiles are out of date.
    void profileFilesChanged();
    // The value in use of that key changed, whatever changed it (a setter, a file or profile read,
    // a dialog's values put back, a token that came). Emitted on the thread that changed it, the
    // lock given back; a receiver on another thread connects queued.
    void valueChanged(SettingKey key);

public:

    SimulatorId getSimulatorId() const;
    void setSimulatorId(SimulatorId id);
    int getMaxCloudLayers() const { return 8; }
    QString getProgramVersion() const;

    // Folders; the work folder must end with "/" as the subfolders are appended to it as they stand.
    QString getAircraftFilesFolder() const;
    QString getBackupsFolder() const;
    QString getChartsFolder() const;
    QString getWeatherFilesFolder() const;
    QString getStoredWxFolder() const;
    QString getProfilesFolder() const;
    QString getFlightsFolder() const;
    QString getResFolder() const;
    QString getTempFolder() const;
    QString getPmdgWxFolder() const;
    // Where the PMDG wind files go: the export folder set, else the simulator folder's
    // getPmdgWxFolder(); empty when neither is set.
    QString getPmdgExportFolder() const;

    // Weather-data server: the selected base address and the files on it.
    QString getWeatherServerUrl() const;
    void setWeatherServerUrl(const QString& url);
    QString getUrlWeatherVatsim(bool compressed) const;
    QString getUrlWeatherIvao(bool compressed) const;
    QString getUrlWeatherNoaa(bool compressed) const;
    QString getUrlWeatherFs2020() const;
    // A path on the selected server, joined as JoinAddress does; a bare path while none is selected.
    QString getWeatherServerAddress(const QString& path) const;
    // Path and query of the upper-air request; the caller puts the selected base in front.
    QString getGribUrl(const aviation::Position& position, bool single) const;

    // Read from the current file at each call, never saved.
    QString getUrlHost() const;
    QString getUrlCheckLogin() const;
    // The web site's weather-event list (url/host + the list's path and query).
    QString getUrlWeatherEvents() const;
    QString getUrlFileInfo() const;
    // The online map's tile server (tiles asked as <address><zoom>/<x>/<y>.png) and the address of
    // its list of map providers; empty: the map plug-in's own servers. Live, never saved.
    QString getMapTileHost() const;
    QString getMapProviders() const;
    // The flight-plan database's API root and the host of its images (url/flightplandatabase,
    // url/flightplandatabaseimages).
    QString getUrlFlightplanDatabase() const;
    QString getUrlFlightplanDatabaseImages() const;

    QString getWorkFolder() const;
    void setWorkFolder(const QString& value);
    int getLoggerLevel() const;
    void setLoggerLevel(int value);
    QByteArray getWindowState() const;
    void setWindowState(const QByteArray& value);
    QByteArray getWindowGeometry() const;
    void setWindowGeometry(const QByteArray& value);
    QByteArray getFlightplannerWindowGeometry() const;
    void setFlightplannerWindowGeometry(const QByteArray& value);
    QString getProfile() const;
    void setProfile(const QString& value);
    QString getFlightplanDatabaseAuthKey() const;
    void setFlightplanDatabaseAuthKey(const QString& value);
    bool getStartupWindowsGeometry() const;
    void setStartupWindowsGeometry(bool value);
    bool getStartupNewVersion() const;
    void setStartupNewVersion(bool value);
    bool getStartupNewVersionBeta() const;
    void setStartupNewVersionBeta(bool value);
    int getMapType() const;
    void setMapType(int value);
    bool getMapCenter() const;
    void setMapCenter(bool value);
    bool getMapWind() const;
    void setMapWind(bool value);
    bool getMapAirports() const;
    void setMapAirports(bool value);
    QGeoCoordinate getMapLastPos() const;
    void setMapLastPos(const QGeoCoordinate& value);
    int getUnitsWeight() const;
    void setUnitsWeight(int value);
    int getUnitsVolume() const;
    void setUnitsVolume(int value);
    QString getRecUsername() const;
    void setRecUsername(const QString& value);
    QString getRecUserhash() const;
    void setRecUserhash(const QString& value);
    bool getRecorderEnable() const;
    void setRecorderEnable(bool value);
    QString getRecCallsign() const;
    void setRecCallsign(const QString& value);
    bool getRecUseFsTime() const;
    void setRecUseFsTime(bool value);
    int getServerUpdateTimeMin() const;
    void setServerUpdateTimeMin(int value);
    int getServerUpdateTimeMax() const;
    void setServerUpdateTimeMax(int value);
    QString getExportMetarFile() const;
    void setExportMetarFile(const QString& value);
    QString getWeatherServerUrl1() const;
    QString getWeatherServerUrl2() const;
    QString getWeatherServerAccessKey() const;
    bool getFsMessage() const;
    void setFsMessage(bool value);
    int getFsMessageTime() const;
    void setFsMessageTime(int value);
    bool getShowTaf() const;
    void setShowTaf(bool value);
    bool getShowSystemTrayMessage() const;
    void setShowSystemTrayMessage(bool value);
    bool getMinimizeToTray() const;
    void setMinimizeToTray(bool value);
    QString getPathSim() const;
    void setPathSim(const QString& value);
    bool getAiracUse() const;
    void setAiracUse(bool value);
    bool getAiracPmdg() const;
    void setAiracPmdg(bool value);
    QString getAiracPmdgPath() const;
    void setAiracPmdgPath(const QString& value);
    bool getAiracCarenado() const;
    void setAiracCarenado(bool value);
    QString getAiracCarenadoPath() const;
    void setAiracCarenadoPath(const QString& value);
    bool getAiracAerosoft() const;
    void setAiracAerosoft(bool value);
    QString getAiracAerosoftPath() const;
    void setAiracAerosoftPath(const QString& value);
    bool getAiracUseDb() const;
    void setAiracUseDb(bool value);
    // The PMDG export folder set by the user; empty when none is (the key's default).
    QString getPathExportPmdg() const;
    void setPathExportPmdg(const QString& value);
    QString getPathExportAerosoftAirbusFp() const;
    void setPathExportAerosoftAirbusFp(const QString& value);
    QString getPathFlightplanP3D() const;
    void setPathFlightplanP3D(const QString& value);
    QString getPathFlightplanFSX() const;
    void setPathFlightplanFSX(const QString& value);
    QString getPathFlightplanFS9() const;
    void setPathFlightplanFS9(const QString& value);
    QString getPathFlightplanXPlane() const;
    void setPathFlightplanXPlane(const QString& value);
    // The folder the last imported plan came from; empty before the first import. The export
    // folders are the user's own choices and stay as they are.
    QString getPathFlightplanImport() const;
    void setPathFlightplanImport(const QString& value);
    InterfaceType getInterfaceType() const;
    void setInterfaceType(InterfaceType value);
    QString getInterfaceIp() const;
    void setInterfaceIp(const QString& value);
    int getInterfacePort() const;
    void setInterfacePort(int value);
    QString getInterfaceMyIp() const;
    void setInterfaceMyIp(const QString& value);
    bool getStartupClearWx() const;
    void setStartupClearWx(bool value);
    bool getStartupDownloadWx() const;
    void setStartupDownloadWx(bool value);
    bool getStartupAutoConnect() const;
    void setStartupAutoConnect(bool value);
    WeatherSource getWeatherSource() const;
    void setWeatherSource(WeatherSource value);
    WxServerType getWxServerType() const;
    void setWxServerType(WxServerType value);
    // The one test of the user's own addresses: the weather comes from them, not from a server.
    bool usesOwnAddresses() const;
    // The one test of the user's own upper-air address: own addresses, and an upper-air address of
    // at least 6 characters (a shorter one leaves the upper air to the server).
    bool usesOwnUpperAirAddress() const;
    QString getUrlExternMetar() const;
    void setUrlExternMetar(const QString& value);
    QString getUrlExternSynop() const;
    void setUrlExternSynop(const QString& value);
    QString getUrlExternGrib() const;
    void setUrlExternGrib(const QString& value);
    int getWeatherUpdateTime() const;
    void setWeatherUpdateTime(int value);
    int getWeatherDownloadUpdateTime() const;
    void setWeatherDownloadUpdateTime(int value);
    int getWeatherRange() const;
    void setWeatherRange(int value);
    WeatherMode getWeatherMode() const;
    void setWeatherMode(WeatherMode value);
    bool getSynopOff() const;
    void setSynopOff(bool value);
    bool getGribOff() const;
    void setGribOff(bool value);
    bool getNoUpdateApproach() const;
    void setNoUpdateApproach(bool value);
    bool getGustySurfaceWind() const;
    void setGustySurfaceWind(bool value);
    bool getFsWindDwc() const;
    void setFsWindDwc(bool value);
    int getFsWindDegreesPerSecond() const;
    void setFsWindDegreesPerSecond(int value);
    int getFsWindKnotsPerSecond() const;
    void setFsWindKnotsPerSecond(int value);
    int getVis9999() const;
    void setVis9999(int value);
    int getVisMin() const;
    void setVisMin(int value);
    int getVisMax() const;
    void setVisMax(int value);
    int getCavokCover() const;
    void setCavokCover(int value);
    int getCavokHeight() const;
    void setCavokHeight(int value);
    bool getTurbulenceInCloud() const;
    void setTurbulenceInCloud(bool value);
    bool getGenerateStratus() const;
    void setGenerateStratus(bool value);
    bool getMixedClouds() const;
    void setMixedClouds(bool value);
    bool getGenerateCirrus() const;
    void setGenerateCirrus(bool value);
    bool getIcingInClouds() const;
    void setIcingInClouds(bool value);
    // The GRIB2-to-CSV converter program; empty in the file means the one next to this program.
    QString getGribConverter() const;
    void setGribConverter(const QString& value);
    // The language code the user last chose in the Language menu; empty: none chosen.
    QString getLanguage() const;
    void setLanguage(const QString& value);

private:
    // Only a file named exactly "nimbrava.ini" carries the application block (case-sensitive).
    static bool IsMainFile(const QString& fileName);
    QVariant value(SettingKey key) const;
    void setValue(SettingKey key, const QVariant& value);
    QString liveValue(const QString& key, const QString& fallback) const;
    // The warning line when the value fell back to its default; empty when it did not.
    QString readKey(SettingKey key);
    // The cached value as the file spells it.
    QVariant writtenValue(SettingKey key) const;
    // After a load: a clean file gets its last good copy (once a session); one with problems is
    // reported (once for the same contents), and a damaged one is copied as it is first.
    // A refused file's lines go to the report's refused ones and are told at every refusal; its
    // copy is made once.
    void keepCopies(const QString& path, const QByteArray& bytes, const QStringList& problems, bool damaged,
                    bool refused = false);
    // At the start: the profile nimbrava.ini names, read over the copy of its values there.
    void readChosenProfile();
    QString lastGoodCopyPath(const QString& path) const;
    // At the start: the values of the main file's last good copy that the file did not give and
    // that differ from the values in use now. given: the settings the file gave.
    void findLostValues(const IniValues& copy, const QSet<QString>& given);
    // After the chosen profile was read: what it gave is not lost; the rest goes into the report.
    void reportLostValues(const QString& path);
    // The user's save of a file: its last good copy takes the values written over its own.
    void updateCopyAfterSave(const QString& path, const IniValues& written);
    // The switches of the file's block that are on in values and off in use now, as the user
    // knows them.
    QStringList switchesOff(const QString& path, const IniValues& values) const;
    // One token asked of the protected storage, with the revision of its key when it was asked.
    struct CredentialRead
    {
        SettingKey key = SettingKey::Profile;
        QString name;
        quint64 revision = 0;
        CredentialStore::Result result = CredentialStore::Result::Failed;
        QString value;
    };
    // Tokens still found in the file as clear text, by key name.
    void loadCredentials(const QHash<QString, QString>& inFile);
    void applyCredentials(const std::vector<CredentialRead>& reads, const QHash<QString, QString>& inFile);
    // Into the protected storage; a token it cannot take stays in memory only (the file never
    // holds one), and the log says so when the answer comes. A token that could never be read is
    // left as the storage has it.
    void storeCredentials(const QString& fileName);
    // Runs call on the credential thread, after the calls handed over before it; what call returns
    // then runs on this object's thread.
    void runCredentialCall(std::function<std::function<void()>()> call);
    void chooseWeatherServer();
    // Tells of the values changed, once no lock of the caller's is held.
    void tellChanged(const std::vector<SettingKey>& keys);

    mutable QRecursiveMutex m_mutex;
    // The current file (the last one loaded or saved) and what it holds.
    QString m_currentFile;
    IniValues m_file;
    // What "nimbrava.ini" held when it was last read or written: the live keys a profile lacks.
    IniValues m_mainValues;
    std::array<QVariant, SettingKeyCount> m_values;
    QString m_weatherServerUrl;
    SimulatorId m_simulatorId = SimulatorId::None;
    LoadReport m_loadReport;
    // Each profile file as it was last read or written: the values in use then and the settings it
    // held. A setting the file does not hold now is written into it only when it held it then
    // (the file lost it meanwhile) or when it was changed since.
    struct ProfileBase
    {
        std::array<QVariant, SettingKeyCount> values;
        QSet<QString> held;
    };
    QHash<QString, ProfileBase> m_profileBase;
    // The values nimbrava.ini lost at the start that its last good copy holds, by name: the copy's
    // value and the value in use then (invalid for a key the program does not know). A save does
    // not give the file such a value while it is still the one in use then, so that the copy's
    // value is offered again at the next start; a value saved otherwise ends the entry.
    struct LostValue
    {
        std::optional<SettingKey> key;
        QVariant copy;
        QVariant inUse;
    };
    QMap<QString, LostValue> m_lost;
    // Keys the program does not know, taken back from the copy: the next save of nimbrava.ini
    // writes them.
    IniValues m_restoredKeys;
    // Files read with errors: only a save by the user writes them.
    QSet<QString> m_readWithErrors;
    // Files whose last good copy this session made, and the damaged contents already reported.
    QSet<QString> m_goodCopies;
    // With the copy made in Backups, if any.
    QHash<QByteArray, QString> m_reported;
    Environment m_environment;

    // From the end of the constructor on, this thread never waits for the protected storage.
    bool m_started = false;
    // Per key: bumped at every change of its cached value, so that a token read late never
    // replaces one set since it was asked for; and whether the token in use is the stored one (it
    // was read, found in the file or set), which alone may replace or remove the stored one.
    std::array<quint64, SettingKeyCount> m_revisions{};
    std::array<bool, SettingKeyCount> m_tokenKnown{};
    std::atomic<int> m_credentialCallsOut{0};
    std::unique_ptr<QThread> m_credentialThread;
    QObject* m_credentialAgent = nullptr;
    // Where the credential thread hands its answers; emptied when this object goes.
    struct CredentialReply;
    std::shared_ptr<CredentialReply> m_credentialReply;
};
