<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Dialog_AirportList</name>
    <message>
        <source>Airport List</source>
        <translation>Flughafenliste</translation>
    </message>
    <message>
        <source>Airport data</source>
        <translation>Flughafendaten</translation>
    </message>
    <message>
        <source>ICAO:</source>
        <translation>ICAO:</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Country:</source>
        <translation>Land:</translation>
    </message>
    <message>
        <source>Latitude:</source>
        <translation>Breitengrad:</translation>
    </message>
    <message>
        <source>Longitude:</source>
        <translation>Längengrad:</translation>
    </message>
    <message>
        <source>Elevation in feet</source>
        <translation>Höhe in Fuß</translation>
    </message>
    <message>
        <source>clear fields</source>
        <translation>Felder leeren</translation>
    </message>
    <message>
        <source>Search Airport</source>
        <translation>Flughafen suchen</translation>
    </message>
    <message>
        <source>Add Airport</source>
        <translation>Flughafen hinzufügen</translation>
    </message>
    <message>
        <source>Airports added</source>
        <translation>Hinzugefügte Flughäfen</translation>
    </message>
    <message>
        <source>ICAO</source>
        <translation>ICAO</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>Land</translation>
    </message>
    <message>
        <source>Lat</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Lon</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>Elevation</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>ICAO old-&gt;new</source>
        <translation>ICAO alt-&gt;neu</translation>
    </message>
    <message>
        <source>ICAO old</source>
        <translation>ICAO alt</translation>
    </message>
    <message>
        <source>ICAO new</source>
        <translation>ICAO neu</translation>
    </message>
</context>
<context>
    <name>Dialog_EventWX</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>GroupBox</source>
        <translation>Gruppe</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>Dialog_weatherSearch</name>
    <message>
        <source>Nimbrava - Weather Search</source>
        <translation>Nimbrava - Wettersuche</translation>
    </message>
    <message>
        <source>min Windspeed:</source>
        <translation>Min. Windgeschwindigkeit:</translation>
    </message>
    <message>
        <source> kt</source>
        <translation> kt</translation>
    </message>
    <message>
        <source>max Windspeed:</source>
        <translation>Max. Windgeschwindigkeit:</translation>
    </message>
    <message>
        <source>min Visibility:</source>
        <translation>Min. Sicht:</translation>
    </message>
    <message>
        <source> m</source>
        <translation> m</translation>
    </message>
    <message>
        <source>max. Visibility:</source>
        <translation>Max. Sicht:</translation>
    </message>
    <message>
        <source>Weather:</source>
        <translation>Wetter:</translation>
    </message>
    <message>
        <source>e.g. RA, SN, VCFG, TSRA, </source>
        <translation>z. B. RA, SN, VCFG, TSRA, </translation>
    </message>
    <message>
        <source>e.g. SHRA TS VCTS</source>
        <translation>z. B. SHRA TS VCTS</translation>
    </message>
    <message>
        <source>ICAO:</source>
        <translation>ICAO:</translation>
    </message>
    <message>
        <source>e. g. ED</source>
        <translation>z. B. ED</translation>
    </message>
    <message>
        <source>search weather</source>
        <translation>Wetter suchen</translation>
    </message>
</context>
<context>
    <name>DlgAboutMe</name>
    <message>
        <source>About me</source>
        <translation>Über Nimbrava</translation>
    </message>
    <message>
        <source>Nimbrava 3.0</source>
        <translation>Nimbrava 3.0</translation>
    </message>
    <message>
        <source>v 3.00.1</source>
        <translation>v 3.00.1</translation>
    </message>
</context>
<context>
    <name>DlgAirportList</name>
    <message>
        <source>ICAO:</source>
        <translation>ICAO:</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Country:</source>
        <translation>Land:</translation>
    </message>
    <message>
        <source>Lat (e.g. -40.12) :</source>
        <translation>Breite (z. B. -40.12) :</translation>
    </message>
    <message>
        <source>Lon (e.g. 12.56) :</source>
        <translation>Länge (z. B. 12.56) :</translation>
    </message>
    <message>
        <source>Elevation in feet:</source>
        <translation>Höhe in Fuß:</translation>
    </message>
    <message>
        <source>Nimbrava - Airport</source>
        <translation>Nimbrava - Flughafen</translation>
    </message>
    <message>
        <source>Airport is already exists.
 Overwrite?</source>
        <translation>Der Flughafen ist bereits vorhanden.
 Überschreiben?</translation>
    </message>
    <message>
        <source>Erase this Row</source>
        <translation>Diese Zeile löschen</translation>
    </message>
    <message>
        <source>Add new line</source>
        <translation>Neue Zeile hinzufügen</translation>
    </message>
</context>
<context>
    <name>DlgHistoryWX</name>
    <message>
        <source>Select History Weather</source>
        <translation>Historisches Wetter wählen</translation>
    </message>
    <message>
        <source>Select date and time of weather.</source>
        <translation>Datum und Uhrzeit des Wetters wählen.</translation>
    </message>
    <message>
        <source>UTC</source>
        <translation>UTC</translation>
    </message>
    <message>
        <source>Download additional weather information</source>
        <translation>Zusätzliche Wetterinformationen herunterladen</translation>
    </message>
    <message>
        <source>Download worldwide wind data ~ 8MB</source>
        <translation>Weltweite Winddaten herunterladen ~ 8MB</translation>
    </message>
</context>
<context>
    <name>DlgSettings</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Profile:</source>
        <translation>Profil:</translation>
    </message>
</context>
<context>
    <name>DlgUpdater</name>
    <message>
        <source>Nimbrava -Updater</source>
        <translation>Nimbrava - Aktualisierung</translation>
    </message>
    <message>
        <source>Updater</source>
        <translation>Aktualisierung</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Herunterladen</translation>
    </message>
</context>
<context>
    <name>DlgWeatherSearch</name>
    <message>
        <source>Airport %1, %2</source>
        <translation>Flughafen %1, %2</translation>
    </message>
</context>
<context>
    <name>DlgWxFileDlg</name>
    <message>
        <source>WX-File Dialog</source>
        <translation>Wetterdatei</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Titel:</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Beschreibung:</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>Ort:</translation>
    </message>
    <message>
        <source>Airport e.g. KJ</source>
        <translation>Flughafen, z. B. KJ</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>Datum:</translation>
    </message>
    <message>
        <source>dd.MM.yyyy HH:mm</source>
        <translation>dd.MM.yyyy HH:mm</translation>
    </message>
    <message>
        <source>Attention! A global wind file must be downloaded. ~ 9 MB</source>
        <translation>Achtung! Eine weltweite Winddatei muss heruntergeladen werden. ~ 9 MB</translation>
    </message>
    <message>
        <source>Select Wx-File</source>
        <translation>Wetterdatei wählen</translation>
    </message>
</context>
<context>
    <name>DlgWxFileSelect</name>
    <message>
        <source>Select WX-File</source>
        <translation>Wetterdatei wählen</translation>
    </message>
    <message>
        <source>Open WX-File</source>
        <translation>Wetterdatei öffnen</translation>
    </message>
</context>
<context>
    <name>DockWidgetData</name>
    <message>
        <source>Data</source>
        <translation>Daten</translation>
    </message>
    <message>
        <source>Jobs: %1</source>
        <translation>Aufträge: %1</translation>
    </message>
</context>
<context>
    <name>DockWidgetDebug</name>
    <message>
        <source>Debug</source>
        <translation>Debug</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
</context>
<context>
    <name>Form_data</name>
    <message>
        <source>Data</source>
        <translation>Daten</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Lat:</source>
        <translation>Breite:</translation>
    </message>
    <message>
        <source>Lon:</source>
        <translation>Länge:</translation>
    </message>
    <message>
        <source>Altitude:</source>
        <translation>Flughöhe:</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Höhe über Grund:</translation>
    </message>
    <message>
        <source>TAS:</source>
        <translation>TAS:</translation>
    </message>
    <message>
        <source>GS:</source>
        <translation>GS:</translation>
    </message>
    <message>
        <source>Heading:</source>
        <translation>Steuerkurs:</translation>
    </message>
    <message>
        <source>Course:</source>
        <translation>Kurs:</translation>
    </message>
    <message>
        <source>VS:</source>
        <translation>VS:</translation>
    </message>
    <message>
        <source>Mag Var:</source>
        <translation>Missweisung:</translation>
    </message>
    <message>
        <source>Visibility:</source>
        <translation>Sicht:</translation>
    </message>
    <message>
        <source>Weight:</source>
        <translation>Gewicht:</translation>
    </message>
    <message>
        <source>Wind A/C:</source>
        <translation>Wind am Flugzeug:</translation>
    </message>
    <message>
        <source>OAT:</source>
        <translation>OAT:</translation>
    </message>
    <message>
        <source>Landing Rate:</source>
        <translation>Landerate:</translation>
    </message>
    <message>
        <source>DateTime FS:</source>
        <translation>Datum/Uhrzeit FS:</translation>
    </message>
    <message>
        <source>yyyy.MM.dd hh:mm:ss UTC</source>
        <translation>JJJJ.MM.TT hh:mm:ss UTC</translation>
    </message>
    <message>
        <source>Flight Status:</source>
        <translation>Flugstatus:</translation>
    </message>
    <message>
        <source>Flight Time:</source>
        <translation>Flugzeit:</translation>
    </message>
    <message>
        <source>restart flight recorder</source>
        <translation>Flugschreiber neu starten</translation>
    </message>
    <message>
        <source>.</source>
        <translation>.</translation>
    </message>
    <message>
        <source>Direct Wind Control</source>
        <translation>Direkte Windsteuerung</translation>
    </message>
    <message>
        <source>DWC:</source>
        <translation>DWC:</translation>
    </message>
    <message>
        <source>Weather not downloaded</source>
        <translation>Wetter nicht heruntergeladen</translation>
    </message>
    <message>
        <source>Weather update in 0 sec</source>
        <translation>Wetteraktualisierung in 0 s</translation>
    </message>
    <message>
        <source>Sim/Server not found</source>
        <translation>Sim/Server nicht gefunden</translation>
    </message>
</context>
<context>
    <name>Form_debug</name>
    <message>
        <source>Debug</source>
        <translation>Debug</translation>
    </message>
</context>
<context>
    <name>Form_weather</name>
    <message>
        <source>Weather</source>
        <translation>Wetter</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;Metar display&lt;/span&gt;&lt;/p&gt;&lt;p&gt;Right click and select &amp;quot;New metar window on top&amp;quot; to get a metar display in the sim.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;Metar-Anzeige&lt;/span&gt;&lt;/p&gt;&lt;p&gt;Rechtsklick und &amp;quot;Neues Metar-Fenster im Vordergrund&amp;quot; wählen, um das Metar im Sim anzuzeigen.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Metar ICAO:</source>
        <translation>Metar ICAO:</translation>
    </message>
    <message>
        <source>Get Metar</source>
        <translation>Metar abrufen</translation>
    </message>
</context>
<context>
    <name>FsInterfaceTcpClient</name>
    <message>
        <source>The host was not found. Please check the host name and port settings.</source>
        <translation>Der Host wurde nicht gefunden. Bitte Hostname und Port in den Einstellungen prüfen.</translation>
    </message>
    <message>
        <source>The connection was refused by the peer. Make sure the fortune server is running, and check that the host name and port settings are correct.</source>
        <translation>Die Gegenstelle hat die Verbindung abgelehnt. Prüfen Sie, ob der Server läuft und ob Hostname und Port stimmen.</translation>
    </message>
    <message>
        <source>The socket operation failed because the application lacked the required privileges</source>
        <translation>Der Socket-Vorgang ist fehlgeschlagen, weil dem Programm die nötigen Rechte fehlen</translation>
    </message>
    <message>
        <source>The socket operation timed out.</source>
        <translation>Zeitüberschreitung beim Socket-Vorgang.</translation>
    </message>
    <message>
        <source>The following error occurred: %1.</source>
        <translation>Folgender Fehler ist aufgetreten: %1.</translation>
    </message>
</context>
<context>
    <name>MainWidgetWeather</name>
    <message>
        <source>Weather</source>
        <translation>Wetter</translation>
    </message>
    <message>
        <source>No metar found</source>
        <translation>Kein Metar gefunden</translation>
    </message>
    <message>
        <source>Context menu</source>
        <translation>Kontextmenü</translation>
    </message>
    <message>
        <source>Clear Content</source>
        <translation>Inhalt löschen</translation>
    </message>
    <message>
        <source>Copy Metar</source>
        <translation>Metar kopieren</translation>
    </message>
    <message>
        <source>New metar window on top</source>
        <translation>Neues Metar-Fenster im Vordergrund</translation>
    </message>
</context>
<context>
    <name>MainWindowAircraftConfig</name>
    <message>
        <source>Aircraft Editor</source>
        <translation>Flugzeugeditor</translation>
    </message>
</context>
<context>
    <name>NimbravaView</name>
    <message>
        <source>Loading GUI</source>
        <translation>Oberfläche wird geladen</translation>
    </message>
    <message>
        <source>Weather not loaded</source>
        <translation>Wetter nicht geladen</translation>
    </message>
    <message>
        <source>Record flight</source>
        <translation>Flug aufzeichnen</translation>
    </message>
    <message>
        <source>Show Nimbrava</source>
        <translation>Nimbrava anzeigen</translation>
    </message>
    <message>
        <source>The program will keep running in the system tray.
Click icon to show Nimbrava</source>
        <translation>Das Programm läuft im Infobereich weiter.
Klicken Sie auf das Symbol, um Nimbrava anzuzeigen</translation>
    </message>
    <message>
        <source>Current Language changed to %1</source>
        <translation>Aktuelle Sprache geändert auf %1</translation>
    </message>
</context>
<context>
    <name>Nimbravav3Class</name>
    <message>
        <source>Nimbrava 3.0</source>
        <translation>Nimbrava 3.0</translation>
    </message>
    <message>
        <source>Nimbrava</source>
        <translation>Nimbrava</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Windows</source>
        <translation>Fenster</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Werkzeuge</translation>
    </message>
    <message>
        <source>Developer Tools</source>
        <translation>Entwicklerwerkzeuge</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>Download WX</source>
        <translation>Wetter herunterladen</translation>
    </message>
    <message>
        <source>Load WX</source>
        <translation>Wetter laden</translation>
    </message>
    <message>
        <source>Save WX</source>
        <translation>Wetter speichern</translation>
    </message>
    <message>
        <source>Download History WX</source>
        <translation>Historisches Wetter herunterladen</translation>
    </message>
    <message>
        <source>Weather Events</source>
        <translation>Wetterereignisse</translation>
    </message>
    <message>
        <source>Basic Settings</source>
        <translation>Grundeinstellungen</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Flightplanner</source>
        <translation>Flugplaner</translation>
    </message>
    <message>
        <source>Airport List</source>
        <translation>Flughafenliste</translation>
    </message>
    <message>
        <source>Aircraft Editor</source>
        <translation>Flugzeugeditor</translation>
    </message>
    <message>
        <source>Flights</source>
        <translation>Flüge</translation>
    </message>
    <message>
        <source>Weather search</source>
        <translation>Wettersuche</translation>
    </message>
    <message>
        <source>Clear WX</source>
        <translation>Wetter löschen</translation>
    </message>
    <message>
        <source>Open Configfile</source>
        <translation>Konfigurationsordner öffnen</translation>
    </message>
    <message>
        <source>Show metar stations failed</source>
        <translation>Fehlgeschlagene Metar-Stationen anzeigen</translation>
    </message>
    <message>
        <source>Show synops stations failed</source>
        <translation>Fehlgeschlagene Synop-Stationen anzeigen</translation>
    </message>
    <message>
        <source>Test func</source>
        <translation>Testfunktion</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Check new version</source>
        <translation>Nach neuer Version suchen</translation>
    </message>
    <message>
        <source>Set WX</source>
        <translation>Wetter setzen</translation>
    </message>
    <message>
        <source>Set weather for Airport</source>
        <translation>Wetter für Flughafen setzen</translation>
    </message>
    <message>
        <source>test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>unlimited</source>
        <translation>unbegrenzt</translation>
    </message>
</context>
<context>
    <name>TableWidgetGrid</name>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Pressure</source>
        <translation>Druck</translation>
    </message>
    <message>
        <source>Wind</source>
        <translation>Wind</translation>
    </message>
    <message>
        <source>Temp</source>
        <translation>Temp.</translation>
    </message>
    <message>
        <source>Dew</source>
        <translation>Taupunkt</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Feuchte</translation>
    </message>
    <message>
        <source>max Wind Level</source>
        <translation>Max. Windschicht</translation>
    </message>
    <message>
        <source>Tropopause</source>
        <translation>Tropopause</translation>
    </message>
</context>
<context>
    <name>WidgetFlights</name>
    <message>
        <source>Flights</source>
        <translation>Flüge</translation>
    </message>
</context>
<context>
    <name>WidgetMetarUndock</name>
    <message>
        <source>WidgetMetarUndock</source>
        <translation>WidgetMetarUndock</translation>
    </message>
    <message>
        <source>Metar</source>
        <translation>Metar</translation>
    </message>
    <message>
        <source>Context menu</source>
        <translation>Kontextmenü</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>WidgetRadar</name>
    <message>
        <source>WeatherRadar</source>
        <translation>Wetterradar</translation>
    </message>
    <message>
        <source>request</source>
        <translation>Abrufen</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Reichweite</translation>
    </message>
    <message>
        <source>Tilt</source>
        <translation>Neigung</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
</context>
<context>
    <name>DownloadManager</name>
    <message>
        <source>no error</source>
        <translation>kein Fehler</translation>
    </message>
    <message>
        <source>the downloaded file could not be saved</source>
        <translation>die heruntergeladene Datei konnte nicht gespeichert werden</translation>
    </message>
    <message>
        <source>the server refused the connection</source>
        <translation>der Server hat die Verbindung abgelehnt</translation>
    </message>
    <message>
        <source>the server closed the connection before the transfer ended</source>
        <translation>der Server hat die Verbindung vor dem Ende der Übertragung geschlossen</translation>
    </message>
    <message>
        <source>the server's name was not found</source>
        <translation>der Name des Servers wurde nicht gefunden</translation>
    </message>
    <message>
        <source>the server did not answer in time</source>
        <translation>der Server hat nicht rechtzeitig geantwortet</translation>
    </message>
    <message>
        <source>the transfer was cancelled</source>
        <translation>die Übertragung wurde abgebrochen</translation>
    </message>
    <message>
        <source>no secure connection to the server could be made</source>
        <translation>es konnte keine sichere Verbindung zum Server aufgebaut werden</translation>
    </message>
    <message>
        <source>the network is not available</source>
        <translation>das Netzwerk ist nicht verfügbar</translation>
    </message>
    <message>
        <source>the server sent the request elsewhere too often or to an unsafe address</source>
        <translation>der Server hat die Anfrage zu oft oder an eine unsichere Adresse weitergeleitet</translation>
    </message>
    <message>
        <source>the server refused access to the file</source>
        <translation>der Server hat den Zugriff auf die Datei verweigert</translation>
    </message>
    <message>
        <source>the server does not have the file</source>
        <translation>der Server hat die Datei nicht</translation>
    </message>
    <message>
        <source>the server asks for a login</source>
        <translation>der Server verlangt eine Anmeldung</translation>
    </message>
    <message>
        <source>the address is not a web address (it must start with http:// or https://)</source>
        <translation>die Adresse ist keine Webadresse (sie muss mit http:// oder https:// beginnen)</translation>
    </message>
    <message>
        <source>the request is not allowed for this address</source>
        <translation>die Anfrage ist für diese Adresse nicht erlaubt</translation>
    </message>
    <message>
        <source>the server's answer could not be read</source>
        <translation>die Antwort des Servers konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>the server reported an error</source>
        <translation>der Server hat einen Fehler gemeldet</translation>
    </message>
    <message>
        <source>the server is not available at the moment</source>
        <translation>der Server ist im Moment nicht erreichbar</translation>
    </message>
    <message>
        <source>the proxy server could not be used</source>
        <translation>der Proxyserver konnte nicht verwendet werden</translation>
    </message>
    <message>
        <source>the server refused the request</source>
        <translation>der Server hat die Anfrage abgelehnt</translation>
    </message>
    <message>
        <source>the download failed</source>
        <translation>der Download ist fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>WeatherDownloads</name>
    <message>
        <source>Weather stale since %1 UTC</source>
        <translation>Wetter veraltet seit %1 UTC</translation>
    </message>
    <message>
        <source>No weather yet</source>
        <translation>Noch kein Wetter</translation>
    </message>
    <message>
        <source>trying again now</source>
        <translation>neuer Versuch läuft</translation>
    </message>
    <message>
        <source>next try at %1 UTC</source>
        <translation>nächster Versuch um %1 UTC</translation>
    </message>
    <message>
        <source>next try at the next download time</source>
        <translation>nächster Versuch zur nächsten Downloadzeit</translation>
    </message>
    <message>
        <source>Weather download failed: %1</source>
        <translation>Wetterdownload fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>The weather could not be downloaded: %1.</source>
        <translation>Das Wetter konnte nicht heruntergeladen werden: %1.</translation>
    </message>
    <message>
        <source>History Weather</source>
        <translation>Historisches Wetter</translation>
    </message>
    <message>
        <source>Metar not found</source>
        <translation>Metar nicht gefunden</translation>
    </message>
    <message>
        <source>Automatic weather download stopped.
Please contact the developers of Nimbrava.</source>
        <translation>Automatischer Wetterdownload angehalten.
Bitte wenden Sie sich an die Entwickler von Nimbrava.</translation>
    </message>
    <message>
        <source>The last weather that was downloaded stays in use. Download WX tries again and, once it works, starts the automatic downloads again.</source>
        <translation>Das zuletzt heruntergeladene Wetter bleibt in Gebrauch. Download WX versucht es erneut und startet, sobald es klappt, die automatischen Downloads wieder.</translation>
    </message>
    <message>
        <source>Can not open file.</source>
        <translation>Datei kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>No weather server set</source>
        <translation>Kein Wetterserver eingestellt</translation>
    </message>
    <message>
        <source>No weather server is set, so no historical weather can be downloaded: it comes only from a weather-data server.

If you run one, set its addresses as weatherurl1 and weatherurl2 in the [server] group of nimbrava.ini (with the program closed); the user guide's &quot;Weather server&quot; section describes these settings.</source>
        <translation>Es ist kein Wetterserver eingestellt, daher kann kein historisches Wetter heruntergeladen werden: es kommt nur von einem Wetterdaten-Server.

Wenn Sie einen betreiben, tragen Sie seine Adressen als weatherurl1 und weatherurl2 in der Gruppe [server] der nimbrava.ini ein (bei geschlossenem Programm); der Abschnitt &quot;Weather server&quot; der Bedienungsanleitung beschreibt diese Einstellungen.</translation>
    </message>
    <message>
        <source>No weather source is set, so no weather can be downloaded.

Enter the addresses of your own weather data in Nimbrava &gt; Settings, tab &quot;Expert&quot;: choose &quot;Extern Url&quot; under &quot;Weather Server&quot; and fill in &quot;Url Metar:&quot; and &quot;Url Synop:&quot; (&quot;Url Grib:&quot; for the winds aloft). The user guide's &quot;Your own addresses&quot; section describes them.</source>
        <translation>Es ist keine Wetterquelle eingestellt, daher kann kein Wetter heruntergeladen werden.

Tragen Sie die Adressen Ihrer eigenen Wetterdaten unter Nimbrava &gt; Settings, Reiter &quot;Expert&quot;, ein: wählen Sie &quot;Extern Url&quot; unter &quot;Weather Server&quot; und füllen Sie &quot;Url Metar:&quot; und &quot;Url Synop:&quot; aus (&quot;Url Grib:&quot; für die Höhenwinde). Der Abschnitt &quot;Your own addresses&quot; der Bedienungsanleitung beschreibt sie.</translation>
    </message>
</context>
<context>
    <name>Controller</name>
    <message>
        <source>Not compatible Client-Server API Version!
Check the debug log.</source>
        <translation>Nicht kompatible Client-Server-API-Version!
Bitte das Debug-Protokoll prüfen.</translation>
    </message>
    <message>
        <source>Connected to the simulator again.</source>
        <translation>Wieder mit dem Simulator verbunden.</translation>
    </message>
    <message>
        <source>Connection to the simulator lost.</source>
        <translation>Verbindung zum Simulator verloren.</translation>
    </message>
    <message>
        <source>The flight so far is saved as an unfinished flight.</source>
        <translation>Der bisherige Flug ist als unvollendeter Flug gespeichert.</translation>
    </message>
    <message>
        <source>Press Connect to go on.</source>
        <translation>Zum Fortfahren Connect drücken.</translation>
    </message>
    <message>
        <source>Sim not ready</source>
        <translation>Simulator nicht bereit</translation>
    </message>
</context>
</TS>
