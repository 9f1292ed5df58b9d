#include "services/settings.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QMutexLocker>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <optional>
#include <random>

#include "aviation/clock.h"
#include "services/keychaincredentialstore.h"
#include "services/replacefile.h"

namespace {

const QString kMainFileName = QStringLiteral("nimbrava.ini");

// The file's lines without those of credential keys: a copy of a settings file keeps no secret in
// clear text, whatever an older program or the user wrote into the file.
QByteArray WithoutCredentials(const QByteArray& bytes)
{
    QSet<QByteArray> secrets;
    for (int i = 0; i < SettingKeyCount; ++i) {
        const SettingKeyInfo& info = SettingInfo(static_cast<SettingKey>(i));
        if (info.type == SettingType::Credential) {
            secrets.insert(QByteArray(info.name));
        }
    }
    const QList<QByteArray> lines = bytes.split('\n');
    QByteArray group;
    QByteArray kept;
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        if (line.startsWith('[') && line.endsWith(']')) {
            group = line.mid(1, line.size() - 2).trimmed();
        } else if (const int equals = line.indexOf('='); equals > 0) {
            const QByteArray key = line.left(equals).trimmed();
            const QByteArray name = group.isEmpty() || group == "General" ? key : group + '/' + key;
            if (secrets.contains(name)) {
                continue;
            }
        }
        kept += lines.at(i);
        if (i + 1 < lines.size()) {
            kept += '\n';
        }
    }
    return kept;
}

// How long the end of the program waits for tokens still on their way to the protected storage:
// the keychain's own bound for each of the two.
constexpr unsigned long kCredentialDrainMs = 2 * 10000 + 1000;

QString AbsolutePath(const QString& fileName)
{
    return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
}

// What is wrong with a file as a whole, in a log line; empty when it reads whole.
QString FileProblem(const IniContents& contents, const QString& name)
{
    if (!contents.Usable())
        return QStringLiteral("(Settings) - %1 could not be read (%2)").arg(name, contents.reason);
    if (contents.status == IniContents::Status::BadForm)
        return QStringLiteral("(Settings) - %1 could not be read completely (%2)").arg(name, contents.reason);
    if (contents.endsMidLine)
        return QStringLiteral("(Settings) - %1 ends in the middle of a line: it may have been cut short").arg(name);
    return QString();
}

// The value a file holds for the key, as loading it would give it; invalid for one it cannot use.
QVariant FileValue(SettingKey key, const IniValues& file)
{
    const QVariant stored = file.value(QString::fromLatin1(SettingInfo(key).name));
    return stored.isValid() ? CheckedSettingValue(key, stored) : SettingDefault(key);
}

// A value no setting holds: text with a line break or another control character in it, which only
// damage puts there.
bool HoldsControlCharacter(const QVariant& value)
{
    if (value.userType() != QMetaType::QString)
        return false;
    const QString text = value.toString();
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < 0x20 && c != QLatin1Char('\t'); });
}

// Every key the copy holds is in the file: nothing of what it kept was lost.
bool HoldsAllOf(const IniValues& file, const IniValues& copy)
{
    for (auto it = copy.constBegin(); it != copy.constEnd(); ++it) {
        if (!file.contains(it.key()))
            return false;
    }
    return true;
}

} // namespace

bool Settings::IsMainFile(const QString& fileName)
{
    return QFileInfo(fileName).fileName() == kMainFileName;
}

struct Settings::CredentialReply
{
    QMutex mutex;
    Settings* settings = nullptr;
};

Settings::Settings(const QString& fileName, QObject* parent) : Settings(fileName, Environment{}, parent)
{
}

Settings::Settings(const QString& fileName, Environment environment, QObject* parent)
    : QObject(parent), m_environment(std::move(environment)), m_credentialReply(std::make_shared<CredentialReply>())
{
    m_credentialReply->settings = this;
    qRegisterMetaType<SettingKey>();
    if (!m_environment.credentials) {
        m_environment.credentials = std::make_shared<KeychainCredentialStore>();
    }
    if (!m_environment.random) {
        auto engine = std::make_shared<std::mt19937>(static_cast<std::uint32_t>(aviation::UtcNow()));
        m_environment.random = [engine] { return static_cast<quint32>((*engine)()); };
    }
    for (int i = 0; i < SettingKeyCount; ++i) {
        m_values[i] = SettingDefault(static_cast<SettingKey>(i));
    }
    load(fileName);
    if (IsMainFile(fileName)) {
        readChosenProfile();
        reportLostValues(AbsolutePath(fileName));
    }
    chooseWeatherServer();
    m_started = true;
}

Settings::~Settings()
{
    if (m_credentialThread) {
        // Tokens saved last (the window's close) still reach the storage: the thread ends after the
        // calls handed to it before.
        QThread* thread = m_credentialThread.get();
        QMetaObject::invokeMethod(
            m_credentialAgent, [thread] { thread->quit(); }, Qt::QueuedConnection);
        if (thread->wait(kCredentialDrainMs)) {
            delete m_credentialAgent;
            // Their answers are still told (a token the storage did not take is logged).
            QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        } else {
            // A storage stuck in a call of its own: the thread is left to end with the process.
            (void)m_credentialThread.release();
        }
    }
    QMutexLocker lock(&m_credentialReply->mutex);
    m_credentialReply->settings = nullptr;
}

void Settings::runCredentialCall(std::function<std::function<void()>()> call)
{
    if (!m_credentialThread) {
        m_credentialThread = std::make_unique<QThread>();
        m_credentialThread->setObjectName(QStringLiteral("credentials"));
        m_credentialAgent = new QObject;
        m_credentialAgent->moveToThread(m_credentialThread.get());
        m_credentialThread->start();
    }
    ++m_credentialCallsOut;
    QMetaObject::invokeMethod(
        m_credentialAgent,
        [reply = m_credentialReply, call = std::move(call)] {
            std::function<void()> answer = call();
            QMutexLocker lock(&reply->mutex);
            if (Settings* settings = reply->settings) {
                QMetaObject::invokeMethod(
                    settings,
                    [settings, answer = std::move(answer)] {
                        --settings->m_credentialCallsOut;
                        answer();
                    },
                    Qt::QueuedConnection);
            }
        },
        Qt::QueuedConnection);
}

int Settings::CredentialCallsPending() const
{
    return m_credentialCallsOut;
}

void Settings::chooseWeatherServer()
{
    QString url;
    switch (getWxServerType()) {
    case WxServerType::Automatic:
    case WxServerType::OwnAddresses: {
        const quint32 r = m_environment.random() % 100;
        qDebug() << r;
        url = r >= 50 ? getWeatherServerUrl2() : getWeatherServerUrl1();
        break;
    }
    case WxServerType::Primary:
        url = getWeatherServerUrl1();
        break;
    case WxServerType::Secondary:
        url = getWeatherServerUrl2();
        break;
    default:
        break;
    }
    setWeatherServerUrl(url);
}

void Settings::load(const QString& fileName)
{
    const bool mainFile = IsMainFile(fileName);
    const QString path = AbsolutePath(fileName);
    qDebug() << "Expecting settings load at" << path;
    QByteArray bytes;
    const IniContents contents = ReadIniFile(path, &bytes);
    QStringList problems;
    const QString problem = FileProblem(contents, QFileInfo(path).fileName());
    if (!problem.isEmpty())
        problems << (contents.Usable() ? problem : problem + QStringLiteral("; the defaults are used"));
    // A damaged file gives only what stands whole in it: a line that is cut, broken or not text
    // sets nothing, and what it would have set keeps the value in use.
    const QList<IniDamagedLine> damagedLines = contents.Usable() ? IniDamagedLines(bytes) : QList<IniDamagedLine>();
    const bool damaged = contents.status != IniContents::Status::Ok || contents.endsMidLine || !damagedLines.isEmpty();
    QSet<QString> onDamagedLines;
    for (const IniDamagedLine& line : damagedLines) {
        onDamagedLines.insert(line.key);
    }
    if (!damagedLines.isEmpty() && problem.isEmpty()) {
        problems << QStringLiteral("(Settings) - %1 could not be read completely (%2)")
                        .arg(QFileInfo(path).fileName(), tr("a line cannot be read: %1").arg(damagedLines.first().shown));
    }
    // What the damage may have taken: the keys its last good copy holds. The main file is compared
    // with its copy at every start: a file cut at a line's end or emptied reads whole.
    IniValues lastGood;
    if ((damaged && contents.Usable()) || mainFile) {
        const IniContents copy = ReadIniFile(lastGoodCopyPath(path));
        if (copy.status == IniContents::Status::Ok && !copy.endsMidLine)
            lastGood = copy.values;
    }
    QStringList notRead;
    QHash<QString, QString> credentialsInFile;
    std::vector<SettingKey> changed;
    {
        QMutexLocker lock(&m_mutex);
        m_currentFile = path;
        m_file = contents.Usable() ? contents.values : IniValues();
        if (mainFile)
            m_mainValues = m_file;
        for (int i = 0; i < SettingKeyCount; ++i) {
            const SettingKey key = static_cast<SettingKey>(i);
            const SettingKeyInfo& info = SettingInfo(key);
            if (info.block == SettingBlock::Application && !mainFile) {
                continue;
            }
            const QString name = QString::fromLatin1(info.name);
            if (onDamagedLines.contains(name) || (damaged && HoldsControlCharacter(m_file.value(name)))) {
                m_file.remove(name);
                notRead << name;
                continue;
            }
            if (info.type == SettingType::Credential) {
                if (m_file.contains(name)) {
                    credentialsInFile.insert(name, m_file.value(name).toString());
                }
                continue;
            }
            const QVariant before = m_values[i];
            const QString warning = readKey(key);
            if (m_values[i] != before)
                changed.push_back(key);
            if (!warning.isEmpty()) {
                problems << warning;
                notRead << name;
            } else if (damaged && !mainFile && !m_file.contains(name) && lastGood.contains(name)) {
                // The main file's lost values are named with the copy's values (findLostValues).
                notRead << name;
            }
        }
        if (mainFile) {
            QSet<QString> given;
            for (auto it = m_file.constBegin(); it != m_file.constEnd(); ++it) {
                if (!notRead.contains(it.key()))
                    given.insert(it.key());
            }
            if (!m_started) {
                m_lost.clear();
                if (contents.exists && contents.status != IniContents::Status::Unreadable)
                    findLostValues(lastGood, given);
            } else {
                // Read again (the settings dialog): a value the file holds now is no longer lost.
                for (auto it = m_lost.begin(); it != m_lost.end();) {
                    it = given.contains(it.key()) ? m_lost.erase(it) : std::next(it);
                }
            }
        }
        // A value that is not valid has a line of its own; what the damage took is named here.
        if (damaged && !notRead.isEmpty()) {
            // Every setting by name, in one line that the box shows whole.
            const QString file = QFileInfo(path).fileName();
            problems.prepend(
                notRead.size() == 1
                    ? QStringLiteral("(Settings) - %1: this setting could not be read and keeps the value it had: %2")
                          .arg(file, notRead.first())
                    : QStringLiteral("(Settings) - %1: %2 settings could not be read and keep the values they had: %3")
                          .arg(file)
                          .arg(notRead.size())
                          .arg(notRead.join(QStringLiteral(", "))));
        }
        if (problems.isEmpty()) {
            m_readWithErrors.remove(path);
        } else {
            m_readWithErrors.insert(path);
        }
        if (!mainFile) {
            const QStringList held = m_file.keys();
            m_profileBase.insert(path, ProfileBase{m_values, QSet<QString>(held.begin(), held.end())});
        }
    }
    for (const QString& line : problems) {
        qWarning().noquote() << line;
    }
    if (contents.exists && contents.status != IniContents::Status::Unreadable) {
        keepCopies(path, bytes, problems, damaged);
    } else if (!problems.isEmpty()) {
        QMutexLocker lock(&m_mutex);
        m_loadReport.warnings.append(problems);
    }
    if (mainFile) {
        loadCredentials(credentialsInFile);
    }
    tellChanged(changed);
}

void Settings::tellChanged(const std::vector<SettingKey>& keys)
{
    for (const SettingKey key : keys)
        emit valueChanged(key);
}

QString Settings::lastGoodCopyPath(const QString& path) const
{
    // Profiles in a folder of their own: a profile may be named like the main file.
    const QString name = QFileInfo(path).fileName();
    return getBackupsFolder() + (IsMainFile(path) ? name : QStringLiteral("profiles/") + name);
}

void Settings::keepCopies(const QString& path, const QByteArray& original, const QStringList& problems, bool damaged,
                          bool refused)
{
    const QByteArray bytes = WithoutCredentials(original);
    const QString goodCopy = lastGoodCopyPath(path);
    // The main file's values lost of its copy (findLostValues), which the start offers back.
    bool mainLost = false;
    if (IsMainFile(path)) {
        QMutexLocker lock(&m_mutex);
        mainLost = !m_lost.isEmpty();
    }
    QString error;
    if (problems.isEmpty()) {
        {
            QMutexLocker lock(&m_mutex);
            if (m_goodCopies.contains(path)) {
                return;
            }
            m_goodCopies.insert(path);
        }
        // A file read whole that lost values its copy holds (cut at a line's end, emptied by hand)
        // does not replace it: the copy keeps what was lost. The main file is compared by its
        // values (findLostValues), a profile, which holds only what it sets, by its keys.
        bool lost = mainLost;
        if (!IsMainFile(path)) {
            const IniContents copy = ReadIniFile(goodCopy);
            lost = copy.status == IniContents::Status::Ok && !copy.endsMidLine &&
                   !HoldsAllOf(ParseIni(bytes).values, copy.values);
        }
        if (lost) {
            qDebug().noquote() << QStringLiteral("(Settings) - %1 lost values its copy %2 holds; the copy stays")
                                      .arg(path, goodCopy);
            return;
        }
        if (!QDir().mkpath(QFileInfo(goodCopy).absolutePath()) || !ReplaceFile(goodCopy, bytes, error)) {
            qWarning().noquote() << QStringLiteral("(Settings) - No copy of %1 could be kept as %2: %3")
                                        .arg(path, goodCopy, error);
        }
        return;
    }
    // The same damaged contents (the file read again after a dialog was cancelled) are told once;
    // a refused profile at every refusal, since the user asked for it each time.
    const QByteArray fingerprint = QCryptographicHash::hash(path.toUtf8() + '\0' + bytes, QCryptographicHash::Sha1);
    QString backup;
    {
        QMutexLocker lock(&m_mutex);
        const bool told = m_reported.contains(fingerprint);
        if (told && !refused) {
            return;
        }
        backup = m_reported.value(fingerprint);
    }
    QStringList lines = problems;
    if (damaged && !backup.isEmpty()) {
        lines << QStringLiteral("(Settings) - %1 is kept as it was in %2; it is not written until the settings "
                                "are saved")
                     .arg(QFileInfo(path).fileName(), backup);
    } else if (damaged) {
        // What the program could not read is lost at the next save: the file as it is is kept first.
        const QFileInfo original(path);
        const QString copy = getBackupsFolder() + original.completeBaseName() +
                             QDateTime::currentDateTime().toString(QStringLiteral("_yyyyMMdd-hhmmss")) +
                             QStringLiteral(".") + original.suffix();
        if (QDir().mkpath(getBackupsFolder()) && ReplaceFile(copy, bytes, error)) {
            backup = copy;
            lines << QStringLiteral("(Settings) - %1 is kept as it was in %2; it is not written until the settings "
                                    "are saved")
                         .arg(original.fileName(), copy);
        } else {
            lines << QStringLiteral("(Settings) - No copy of %1 could be made in %2 (%3); it is not written until "
                                    "the settings are saved")
                         .arg(original.fileName(), getBackupsFolder(), error);
        }
        qWarning().noquote() << lines.last();
    }
    const bool goodCopyExists = QFileInfo(goodCopy).isFile();
    // The file's values fell back to defaults: what was switched on before and is off now is
    // named, above all the recording of flights.
    QStringList turnedOff;
    QString turnedOffSource;
    // The main file's lost values are named with the copy's values, which the user is offered.
    if (damaged && !refused && !mainLost) {
        const IniContents good = goodCopyExists ? ReadIniFile(goodCopy) : IniContents();
        const bool fromGoodCopy = good.status == IniContents::Status::Ok && !good.values.isEmpty();
        turnedOff = switchesOff(path, fromGoodCopy ? good.values : ParseIni(original).values);
        turnedOffSource = fromGoodCopy ? goodCopy : (backup.isEmpty() ? path : backup);
    }
    QMutexLocker lock(&m_mutex);
    if (!turnedOff.isEmpty()) {
        m_loadReport.turnedOff = turnedOff;
        m_loadReport.turnedOffSource = turnedOffSource;
    }
    m_reported.insert(fingerprint, backup);
    if (!backup.isEmpty()) {
        m_loadReport.backups.append(backup);
    }
    (refused ? m_loadReport.refused : m_loadReport.warnings).append(lines);
    if (goodCopyExists) {
        m_loadReport.lastGoodCopies.append(goodCopy);
    }
}

QStringList Settings::switchesOff(const QString& path, const IniValues& values) const
{
    const bool mainFile = IsMainFile(path);
    QStringList off;
    QMutexLocker lock(&m_mutex);
    for (int i = 0; i < SettingKeyCount; ++i) {
        const SettingKey key = static_cast<SettingKey>(i);
        const SettingKeyInfo& info = SettingInfo(key);
        if (info.type != SettingType::Bool || (info.block == SettingBlock::Application && !mainFile)) {
            continue;
        }
        const QString name = QString::fromLatin1(info.name);
        const QVariant before = CheckedSettingValue(key, values.value(name));
        if (!before.isValid() || !before.toBool() || m_values[i].toBool()) {
            continue;
        }
        if (key == SettingKey::RecorderEnable) {
            off.prepend(QCoreApplication::translate("Settings", "Record flight (%1)").arg(name));
        } else {
            off << name;
        }
    }
    return off;
}

Settings::LoadReport Settings::takeLoadReport()
{
    QMutexLocker lock(&m_mutex);
    LoadReport report;
    std::swap(report, m_loadReport);
    return report;
}

bool Settings::IsBareFileName(const QString& name)
{
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

QString Settings::readKey(SettingKey key)
{
    const SettingKeyInfo& info = SettingInfo(key);
    QVariant& cached = m_values[static_cast<int>(key)];
    const QVariant stored = m_file.value(QString::fromLatin1(info.name));
    // A file that does not hold a setting leaves it as it is: a profile overlays what is in use.
    if (!stored.isValid()) {
        return QString();
    }
    const QString file = QFileInfo(m_currentFile).fileName();
    const QString name = QString::fromLatin1(info.name);
    const QVariant checked = CheckedSettingValue(key, stored);
    if (key == SettingKey::Profile && !IsBareFileName(checked.toString())) {
        // Profiles are read and written in the profiles folder only.
        cached = SettingDefault(key);
        return QStringLiteral("(Settings) - %1: %2=%3 names a folder; a profile is a bare file name in the profiles "
                              "folder, so no profile is used")
            .arg(file, name, ShownText(stored.toString()));
    }
    if (checked.isValid()) {
        cached = checked;
        return QString();
    }
    // A value the program cannot use would act as some other value (text reads as 0, any word as
    // true): the value in use stays, and the user learns which line to mend.
    if (SettingText(key, cached) == SettingText(key, SettingDefault(key))) {
        return QStringLiteral("(Settings) - %1: %2=%3 is not a valid value; the default %4 is used")
            .arg(file, name, ShownText(stored.toString()), SettingText(key, cached));
    }
    return QStringLiteral("(Settings) - %1: %2=%3 is not a valid value; %4, the value in use, stays")
        .arg(file, name, ShownText(stored.toString()), SettingText(key, cached));
}

QVariant Settings::writtenValue(SettingKey key) const
{
    const QVariant& cached = m_values[static_cast<int>(key)];
    if (SettingInfo(key).type == SettingType::Coordinate) {
        return CoordinateText(cached.value<QGeoCoordinate>());
    }
    return cached;
}

void Settings::loadCredentials(const QHash<QString, QString>& inFile)
{
    std::vector<CredentialRead> reads;
    {
        QMutexLocker lock(&m_mutex);
        for (int i = 0; i < SettingKeyCount; ++i) {
            const SettingKey key = static_cast<SettingKey>(i);
            const SettingKeyInfo& info = SettingInfo(key);
            if (info.type == SettingType::Credential) {
                CredentialRead read;
                read.key = key;
                read.name = QString::fromLatin1(info.name);
                read.revision = m_revisions[i];
                reads.push_back(read);
            }
        }
    }
    std::shared_ptr<CredentialStore> store = m_environment.credentials;
    const auto readAll = [store](std::vector<CredentialRead>& toRead) {
        for (CredentialRead& read : toRead) {
            read.result = store->Read(read.name, read.value);
        }
    };
    if (!m_started) {
        // The program's start, before the window: the storage is waited for here, without the lock.
        readAll(reads);
        applyCredentials(reads, inFile);
        return;
    }
    runCredentialCall([this, readAll, reads, inFile]() mutable {
        readAll(reads);
        return std::function<void()>([this, reads, inFile] {
            applyCredentials(reads, inFile);
            emit sigCredentialsLoaded();
        });
    });
}

void Settings::applyCredentials(const std::vector<CredentialRead>& reads, const QHash<QString, QString>& inFile)
{
    std::vector<SettingKey> changed;
    for (const CredentialRead& read : reads) {
        std::optional<QString> token;
        switch (read.result) {
        case CredentialStore::Result::Ok:
            token = read.value;
            break;
        case CredentialStore::Result::NotFound:
            token = inFile.value(read.name);
            break;
        case CredentialStore::Result::Unavailable:
        case CredentialStore::Result::Failed:
            // Without the storage, a token set in this session stays in memory.
            qWarning() << "(Settings) - Protected credential storage not available, cannot read" << read.name;
            if (inFile.contains(read.name)) {
                token = inFile.value(read.name);
            }
            break;
        }
        if (!token) {
            continue;
        }
        QMutexLocker lock(&m_mutex);
        const int index = static_cast<int>(read.key);
        // A token set since it was asked for is newer than the stored one.
        if (m_revisions[index] != read.revision) {
            continue;
        }
        if (m_values[index] != *token)
            changed.push_back(read.key);
        m_values[index] = *token;
        ++m_revisions[index];
        m_tokenKnown[index] = true;
    }
    tellChanged(changed);
}

void Settings::storeCredentials(const QString& fileName)
{
    std::vector<std::pair<QString, QString>> tokens;
    {
        QMutexLocker lock(&m_mutex);
        for (int i = 0; i < SettingKeyCount; ++i) {
            const SettingKey key = static_cast<SettingKey>(i);
            const SettingKeyInfo& info = SettingInfo(key);
            // A token that could not be read is unknown here, not empty: the stored one stays.
            if (info.type == SettingType::Credential && m_tokenKnown[i]) {
                tokens.emplace_back(QString::fromLatin1(info.name), m_values[i].toString());
            }
        }
    }
    std::shared_ptr<CredentialStore> store = m_environment.credentials;
    runCredentialCall([store, tokens, fileName] {
        QStringList notStored;
        for (const auto& [name, token] : tokens) {
            const CredentialStore::Result result = token.isEmpty() ? store->Remove(name) : store->Write(name, token);
            if (result != CredentialStore::Result::Ok &&
                !(token.isEmpty() && result == CredentialStore::Result::NotFound)) {
                notStored << name;
            }
        }
        return std::function<void()>([notStored, fileName] {
            for (const QString& name : notStored) {
                qWarning().noquote() << QStringLiteral("(Settings) - Could not store %1 in the protected credential "
                                                       "storage; it is kept for this session only and is not "
                                                       "written to %2")
                                            .arg(name, fileName);
            }
        });
    });
}

bool Settings::save(const QString& fileName, SaveKind kind)
{
    const QString path = AbsolutePath(fileName);
    {
        QMutexLocker lock(&m_mutex);
        if (kind == SaveKind::Automatic && m_readWithErrors.contains(path)) {
            // The file as the user left it stays until the user saves the settings.
            qWarning().noquote() << QStringLiteral("(Settings) - %1 was read with errors and is not written until the "
                                                   "settings are saved")
                                        .arg(QFileInfo(path).fileName());
            return true;
        }
    }
    const bool mainFile = IsMainFile(fileName);
    if (mainFile) {
        storeCredentials(QFileInfo(path).fileName());
    }
    qDebug() << "Expecting settings save at" << path;

    // Keys the program does not know are kept; a file that cannot be read was copied to Backups
    // when it was loaded, and is written anew from the values in use.
    const IniContents existing = ReadIniFile(path);
    IniValues values = existing.Usable() ? existing.values : IniValues();
    // A profile that reads whole (made by hand, or by another program) keeps what it holds: a value
    // is written only where it differs, so that nothing the file did not say is put into it.
    const bool onlyChanges = !mainFile && existing.exists && FileProblem(existing, QString()).isEmpty();
    bool changed = !onlyChanges;
    {
        QMutexLocker lock(&m_mutex);
        // A setting the file does not hold is the profile's own only when the file held it when it
        // was read (and lost it since); otherwise it is written only once changed since then.
        const auto base = m_profileBase.constFind(path);
        for (int i = 0; i < SettingKeyCount; ++i) {
            const SettingKey key = static_cast<SettingKey>(i);
            const SettingKeyInfo& info = SettingInfo(key);
            if (info.block == SettingBlock::Application && !mainFile) {
                continue;
            }
            const QString name = QString::fromLatin1(info.name);
            if (info.type == SettingType::Credential) {
                // Tokens are never written as clear text: the protected storage holds them, or this
                // session alone.
                changed = values.remove(name) > 0 || changed;
                continue;
            }
            if (onlyChanges) {
                const bool heldNow = existing.values.contains(name);
                const bool heldThen = base != m_profileBase.constEnd() && base->held.contains(name);
                const QVariant before = heldNow || heldThen || base == m_profileBase.constEnd()
                                            ? FileValue(key, existing.values)
                                            : base->values.at(i);
                if (m_values[i] == before)
                    continue;
            }
            values.insert(name, writtenValue(key));
            changed = true;
        }
        if (mainFile) {
            for (auto it = m_lost.constBegin(); it != m_lost.constEnd(); ++it) {
                if (!it->key) {
                    if (m_restoredKeys.contains(it.key()))
                        values.insert(it.key(), m_restoredKeys.value(it.key()));
                    continue;
                }
                // The value the loss left in use is none the user chose: the file stays without it,
                // and the next start offers the copy's value again.
                const int index = static_cast<int>(*it->key);
                if (SettingText(*it->key, m_values[index]) == SettingText(*it->key, it->inUse))
                    values.remove(it.key());
            }
        }
    }
    if (!changed) {
        {
            QMutexLocker lock(&m_mutex);
            m_currentFile = path;
            m_file = values;
            m_readWithErrors.remove(path);
        }
        if (kind == SaveKind::User)
            updateCopyAfterSave(path, values);
        return true;
    }
    QString error;
    if (!WriteIniFile(path, values, error)) {
        const QString message = tr("The settings could not be saved in %1: %2").arg(path, error);
        qWarning().noquote() << QStringLiteral("(Settings) - Could not write %1: %2").arg(path, error);
        emit saveFailed(message);
        return false;
    }
    {
        QMutexLocker lock(&m_mutex);
        m_currentFile = path;
        m_file = values;
        if (mainFile) {
            m_mainValues = values;
            // A value the file holds now is saved: no longer lost.
            for (auto it = m_lost.begin(); it != m_lost.end();) {
                it = values.contains(it.key()) ? m_lost.erase(it) : std::next(it);
            }
            for (auto it = m_restoredKeys.begin(); it != m_restoredKeys.end();) {
                it = values.contains(it.key()) ? m_restoredKeys.erase(it) : std::next(it);
            }
        } else {
            const QStringList held = values.keys();
            m_profileBase.insert(path, ProfileBase{m_values, QSet<QString>(held.begin(), held.end())});
        }
        m_readWithErrors.remove(path);
    }
    if (kind == SaveKind::User)
        updateCopyAfterSave(path, values);
    if (!mainFile && !existing.exists)
        emit profileFilesChanged();
    return true;
}

QString Settings::ProfilePath(const QString& name) const
{
    return getProfilesFolder() + QStringLiteral("/") + name;
}

bool Settings::loadProfile(const QString& fileName)
{
    const QString path = AbsolutePath(fileName);
    const QString name = QFileInfo(path).fileName();
    QByteArray bytes;
    const IniContents contents = ReadIniFile(path, &bytes);
    // A damaged file is read in part (load says what it could not read); one of which nothing can
    // be read is refused.
    const QString problem = !contents.exists ? QStringLiteral("(Settings) - %1 does not exist in %2")
                                                   .arg(name, QDir::toNativeSeparators(QFileInfo(path).absolutePath()))
                            : contents.Usable() ? QString()
                                                : FileProblem(contents, name);
    if (problem.isEmpty()) {
        load(path);
        return true;
    }
    qWarning().noquote() << problem;
    if (contents.exists && contents.status != IniContents::Status::Unreadable) {
        keepCopies(path, bytes, {problem}, true, true);
    } else {
        QMutexLocker lock(&m_mutex);
        m_loadReport.refused << problem;
    }
    QMutexLocker lock(&m_mutex);
    // What the user left in it stays until the user saves the settings.
    if (contents.exists)
        m_readWithErrors.insert(path);
    return false;
}

bool Settings::useProfile(const QString& name)
{
    if (name.isEmpty() || !IsBareFileName(name)) {
        const QString line = QStringLiteral("(Settings) - \"%1\" is not the name of a profile file").arg(name);
        qWarning().noquote() << line;
        QMutexLocker lock(&m_mutex);
        m_loadReport.refused << line;
        return false;
    }
    if (!loadProfile(ProfilePath(name)))
        return false;
    setProfile(name);
    return true;
}

void Settings::readChosenProfile()
{
    const QString name = getProfile();
    if (name.isEmpty())
        return;
    if (QFileInfo::exists(ProfilePath(name))) {
        if (loadProfile(ProfilePath(name)))
            return;
        // A damaged one is refused: the copy of its values saved last in nimbrava.ini stays in use,
        // and nothing names the profile as the one in use.
        setProfile(QString());
        const QString line =
            QStringLiteral("(Settings) - The profile %1 chosen in %2 could not be used; no profile is used, the "
                           "values saved last in %2 are in use")
                .arg(name, kMainFileName);
        qWarning().noquote() << line;
        QMutexLocker lock(&m_mutex);
        m_loadReport.refused << line;
        return;
    }
    // Nothing names a file that is not there: the choice goes, the values saved last stay.
    setProfile(QString());
    const QString line = QStringLiteral("(Settings) - The profile %1 chosen in %2 is not in %3; no profile is used")
                             .arg(name, kMainFileName, QDir::toNativeSeparators(getProfilesFolder()));
    qWarning().noquote() << line;
    QMutexLocker lock(&m_mutex);
    m_loadReport.refused << line;
}

Settings::Values Settings::currentValues() const
{
    QMutexLocker lock(&m_mutex);
    return Values{m_values};
}

void Settings::restoreValues(const Values& values)
{
    std::vector<SettingKey> changed;
    {
        QMutexLocker lock(&m_mutex);
        for (int i = 0; i < SettingKeyCount; ++i) {
            const SettingKey key = static_cast<SettingKey>(i);
            if (SettingInfo(key).type == SettingType::Credential || m_values[i] == values.values[i])
                continue;
            m_values[i] = values.values[i];
            ++m_revisions[i];
            changed.push_back(key);
        }
    }
    tellChanged(changed);
}

QStringList Settings::getProfileList() const
{
    const QDir folder(getProfilesFolder());
    return folder.entryList({QStringLiteral("*.INI"), QStringLiteral("*.ini")}, QDir::Files | QDir::CaseSensitive,
                            QDir::Unsorted);
}

QVariant Settings::value(SettingKey key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values[static_cast<int>(key)];
}

void Settings::setValue(SettingKey key, const QVariant& value)
{
    bool changed = false;
    {
        QMutexLocker lock(&m_mutex);
        const int index = static_cast<int>(key);
        changed = m_values[index] != value;
        m_values[index] = value;
        ++m_revisions[index];
        // A token set by the user or the program is the one to store.
        if (SettingInfo(key).type == SettingType::Credential) {
            m_tokenKnown[index] = true;
        }
    }
    if (changed)
        emit valueChanged(key);
}

QString Settings::liveValue(const QString& key, const QString& fallback) const
{
    QMutexLocker lock(&m_mutex);
    // A profile rarely holds these: then the main file's stand, not the built-in addresses.
    return m_file.value(key, m_mainValues.value(key, fallback)).toString();
}

SimulatorId Settings::getSimulatorId() const
{
    QMutexLocker lock(&m_mutex);
    return m_simulatorId;
}

void Settings::setSimulatorId(SimulatorId id)
{
    QMutexLocker lock(&m_mutex);
    m_simulatorId = id;
}
