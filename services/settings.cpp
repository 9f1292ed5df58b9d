#include "services/settings.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSettings>

#include <random>

#include "aviation/clock.h"
#include "services/keychaincredentialstore.h"

namespace {

const QString kMainFileName = QStringLiteral("nimbrava.ini");

// Only a file named exactly so carries the application block; the comparison is case-sensitive.
bool IsMainFile(const QString& fileName)
{
    return QFileInfo(fileName).fileName() == kMainFileName;
}

QString CoordinateText(const QGeoCoordinate& coordinate)
{
    // arg() without %L is locale-independent: always a decimal point.
    return QStringLiteral("%1:%2").arg(coordinate.latitude(), 0, 'g', 6).arg(coordinate.longitude(), 0, 'g', 6);
}

// A value as the ini file spells it.
QString SettingText(SettingKey key, const QVariant& value)
{
    switch (SettingInfo(key).type) {
    case SettingType::Coordinate:
        return CoordinateText(value.value<QGeoCoordinate>());
    case SettingType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return value.toString();
    }
}

} // namespace

Settings::Settings(const QString& fileName, QObject* parent) : Settings(fileName, Environment{}, parent)
{
}

Settings::Settings(const QString& fileName, Environment environment, QObject* parent)
    : QObject(parent), m_environment(std::move(environment))
{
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
    // The store is opened by load alone: Qt reads a file once for all its stores, so only the first
    // store of a file learns that it could not be read.
    load(fileName);
    chooseWeatherServer();
}

Settings::~Settings()
{
    QMutexLocker lock(&m_mutex);
    m_store->sync();
    qDebug() << "Setting status: " << m_store->status();
}

void Settings::openStore(const QString& fileName)
{
    // Replacing the store flushes and frees the previous one.
    m_store = std::make_unique<QSettings>(fileName, QSettings::IniFormat);
}

void Settings::chooseWeatherServer()
{
    QString url;
    switch (getWxServerType()) {
    case 0:
    case 3: {
        const quint32 r = m_environment.random() % 100;
        qDebug() << r;
        url = r >= 50 ? getWeatherServerUrl2() : getWeatherServerUrl1();
        break;
    }
    case 1:
        url = getWeatherServerUrl1();
        break;
    case 2:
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
    QHash<QString, QString> credentialsInFile;
    {
        QMutexLocker lock(&m_mutex);
        openStore(fileName);
        qDebug() << "Expecting settings load at" << m_store->fileName();
        for (int i = 0; i < SettingKeyCount; ++i) {
            const SettingKey key = static_cast<SettingKey>(i);
            const SettingKeyInfo& info = SettingInfo(key);
            if (info.block == SettingBlock::Application && !mainFile) {
                continue;
            }
            if (info.type == SettingType::Credential) {
                const QString name = QString::fromLatin1(info.name);
                if (m_store->contains(name)) {
                    credentialsInFile.insert(name, m_store->value(name).toString());
                }
                continue;
            }
            readKey(key);
        }
        if (m_store->status() == QSettings::FormatError) {
            backUpUnreadableFile(fileName);
        }
    }
    if (mainFile) {
        loadCredentials(credentialsInFile);
    }
}

void Settings::backUpUnreadableFile(const QString& fileName)
{
    // The next save rewrites the file from what could be read: the user's original is kept first.
    const QString folder = getBackupsFolder();
    const QFileInfo original(fileName);
    const QString backup = folder + original.completeBaseName() +
                           QDateTime::currentDateTime().toString(QStringLiteral("_yyyyMMdd-hhmmss")) +
                           QStringLiteral(".") + original.suffix();
    QString line;
    if (QDir().mkpath(folder) && QFile::copy(original.absoluteFilePath(), backup)) {
        line = QStringLiteral("(Settings) - %1 could not be read completely; it was copied to %2 before it is "
                              "written again")
                   .arg(original.fileName(), backup);
        m_loadReport.backups.append(backup);
        m_unreadableFile = original.absoluteFilePath();
    } else {
        line = QStringLiteral("(Settings) - %1 could not be read completely, and no copy could be made in %2")
                   .arg(original.fileName(), folder);
    }
    qWarning().noquote() << line;
    m_loadReport.warnings.append(line);
}

Settings::LoadReport Settings::takeLoadReport()
{
    QMutexLocker lock(&m_mutex);
    LoadReport report;
    std::swap(report, m_loadReport);
    return report;
}

void Settings::readKey(SettingKey key)
{
    const SettingKeyInfo& info = SettingInfo(key);
    QVariant& cached = m_values[static_cast<int>(key)];
    const QVariant stored = m_store->value(QString::fromLatin1(info.name));
    if (!stored.isValid()) {
        cached = SettingDefault(key);
        return;
    }
    const QVariant checked = CheckedSettingValue(key, stored);
    if (checked.isValid()) {
        cached = checked;
        return;
    }
    // A value the program cannot use would act as some other value (text reads as 0, any word as
    // true): the default applies, and the user learns which line to mend.
    cached = SettingDefault(key);
    const QString line = QStringLiteral("(Settings) - %1: %2=%3 is not a valid value; the default %4 is used")
                             .arg(QFileInfo(m_store->fileName()).fileName(), QString::fromLatin1(info.name),
                                  stored.toString(), SettingText(key, cached));
    qWarning().noquote() << line;
    m_loadReport.warnings.append(line);
}

void Settings::writeKey(SettingKey key)
{
    const SettingKeyInfo& info = SettingInfo(key);
    const QVariant& cached = m_values[static_cast<int>(key)];
    const QString name = QString::fromLatin1(info.name);
    if (info.type == SettingType::Coordinate) {
        m_store->setValue(name, CoordinateText(cached.value<QGeoCoordinate>()));
    } else {
        m_store->setValue(name, cached);
    }
}

void Settings::loadCredentials(const QHash<QString, QString>& inFile)
{
    // The protected storage is asked without holding the lock: it may take a while.
    for (int i = 0; i < SettingKeyCount; ++i) {
        const SettingKey key = static_cast<SettingKey>(i);
        const SettingKeyInfo& info = SettingInfo(key);
        if (info.type != SettingType::Credential) {
            continue;
        }
        const QString name = QString::fromLatin1(info.name);
        QString stored;
        switch (m_environment.credentials->Read(name, stored)) {
        case CredentialStore::Result::Ok:
            setValue(key, stored);
            break;
        case CredentialStore::Result::NotFound:
            setValue(key, inFile.value(name));
            break;
        case CredentialStore::Result::Unavailable:
        case CredentialStore::Result::Failed:
            // Without the storage, a token set in this session stays in memory.
            qWarning() << "(Settings) - Protected credential storage not available, cannot read" << name;
            if (inFile.contains(name)) {
                setValue(key, inFile.value(name));
            }
            break;
        }
    }
}

QSet<QString> Settings::storeCredentials()
{
    QSet<QString> stored;
    for (int i = 0; i < SettingKeyCount; ++i) {
        const SettingKey key = static_cast<SettingKey>(i);
        const SettingKeyInfo& info = SettingInfo(key);
        if (info.type != SettingType::Credential) {
            continue;
        }
        const QString name = QString::fromLatin1(info.name);
        const QString token = value(key).toString();
        const CredentialStore::Result result =
            token.isEmpty() ? m_environment.credentials->Remove(name) : m_environment.credentials->Write(name, token);
        if (result == CredentialStore::Result::Ok || (token.isEmpty() && result == CredentialStore::Result::NotFound)) {
            stored.insert(name);
        } else {
            qWarning() << "(Settings) - Could not store" << name
                       << "in the protected credential storage; it is kept for this session only";
        }
    }
    return stored;
}

void Settings::save(const QString& fileName)
{
    const bool mainFile = IsMainFile(fileName);
    const QSet<QString> credentialsStored = mainFile ? storeCredentials() : QSet<QString>();

    QMutexLocker lock(&m_mutex);
    const QString path = QFileInfo(fileName).absoluteFilePath();
    if (!m_unreadableFile.isEmpty() && m_unreadableFile == path) {
        // Qt writes no file it could not read; the original is in Backups, so the file is written
        // anew from the values in use.
        m_store.reset();
        QFile::remove(path);
        m_unreadableFile.clear();
    }
    if (!m_store || m_store->fileName() != path) {
        openStore(fileName);
    }
    qDebug() << "Expecting settings save at" << m_store->fileName();
    for (int i = 0; i < SettingKeyCount; ++i) {
        const SettingKey key = static_cast<SettingKey>(i);
        const SettingKeyInfo& info = SettingInfo(key);
        if (info.block == SettingBlock::Application && !mainFile) {
            continue;
        }
        if (info.type == SettingType::Credential) {
            // Tokens never get written as clear text. One left from an older file stays only while it
            // is the current token and the protected storage could not take it, so that it is not lost.
            const QString name = QString::fromLatin1(info.name);
            if (credentialsStored.contains(name) || m_store->value(name).toString() != value(key).toString()) {
                m_store->remove(name);
            }
            continue;
        }
        writeKey(key);
    }
    m_store->sync();
    if (m_store->status() != QSettings::NoError) {
        qWarning() << "(Settings) - Could not write" << m_store->fileName() << "status" << m_store->status();
    }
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
    QMutexLocker lock(&m_mutex);
    m_values[static_cast<int>(key)] = value;
}

QString Settings::liveValue(const QString& key, const QString& fallback) const
{
    QMutexLocker lock(&m_mutex);
    return m_store->value(key, fallback).toString();
}

int Settings::getSimulatorId() const
{
    QMutexLocker lock(&m_mutex);
    return m_simulatorId;
}

void Settings::setSimulatorId(int id)
{
    QMutexLocker lock(&m_mutex);
    m_simulatorId = id;
}
