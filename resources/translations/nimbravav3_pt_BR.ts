<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>Dialog_AirportList</name>
    <message>
        <source>Airport List</source>
        <translation>Lista de aeroportos</translation>
    </message>
    <message>
        <source>Airport data</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>ICAO:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Name:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Country:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Latitude:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Longitude:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Elevation in feet</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>clear fields</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Search Airport</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Add Airport</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Airports added</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>ICAO</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Country</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Lat</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Lon</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Elevation</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>ICAO old-&gt;new</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>ICAO old</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>ICAO new</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>DlgAboutMe</name>
    <message>
        <source>About me</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Nimbrava 3.0</source>
        <translation>Nimbrava 3.0</translation>
    </message>
    <message>
        <source>v 3.00.1</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>DlgAirportList</name>
    <message>
        <source>ICAO:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Name:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Country:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Lat (e.g. -40.12) :</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Lon (e.g. 12.56) :</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Elevation in feet:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Nimbrava - Airport</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Airport is already exists.
 Overwrite?</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Erase this Row</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Add new line</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>DlgHistoryWX</name>
    <message>
        <source>Select History Weather</source>
        <translation>Selecionar clima histórico</translation>
    </message>
    <message>
        <source>Select date and time of weather.</source>
        <translation>Selecione a data e a hora do clima.</translation>
    </message>
    <message>
        <source>UTC</source>
        <translation>UTC</translation>
    </message>
    <message>
        <source>Download additional weather information</source>
        <translation>Baixar informações meteorológicas adicionais</translation>
    </message>
    <message>
        <source>Download worldwide wind data ~ 8MB</source>
        <translation>Baixar dados de vento mundiais ~ 8MB</translation>
    </message>
</context>
<context>
    <name>DlgSettings</name>
    <message>
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
    <message>
        <source>Profile:</source>
        <translation>Perfil:</translation>
    </message>
</context>
<context>
    <name>DockWidgetData</name>
    <message>
        <source>Data</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Jobs: %1</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>DockWidgetDebug</name>
    <message>
        <source>Debug</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>Form_data</name>
    <message>
        <source>Data</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Name:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Lat:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Lon:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Altitude:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Height:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>TAS:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>GS:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Heading:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Course:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>VS:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Mag Var:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Visibility:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Weight:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Wind A/C:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>OAT:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Landing Rate:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>DateTime FS:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>yyyy.MM.dd hh:mm:ss UTC</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Flight Status:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Flight Time:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>restart flight recorder</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Direct Wind Control</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>DWC:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Weather not downloaded</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Weather update in 0 sec</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Sim/Server not found</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>Form_debug</name>
    <message>
        <source>Debug</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>Form_weather</name>
    <message>
        <source>Weather</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Metar display&lt;/span&gt;&lt;/p&gt;&lt;p&gt;Right click and select &amp;quot;New metar window on top&amp;quot; to get a metar display in the sim.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Metar ICAO:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Get Metar</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>MainWidgetWeather</name>
    <message>
        <source>Weather</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>No metar found</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Context menu</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Clear Content</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Copy Metar</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>New metar window on top</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>NimbravaView</name>
    <message>
        <source>Loading GUI</source>
        <translation>Carregando a interface</translation>
    </message>
    <message>
        <source>Weather not loaded</source>
        <translation>Clima não carregado</translation>
    </message>
    <message>
        <source>Record flight</source>
        <translation>Gravar voo</translation>
    </message>
    <message>
        <source>Show Nimbrava</source>
        <translation>Mostrar Nimbrava</translation>
    </message>
    <message>
        <source>The program will keep running in the system tray.
Click icon to show Nimbrava</source>
        <translation>O programa continuará em execução na bandeja do sistema.
Clique no ícone para mostrar o Nimbrava</translation>
    </message>
    <message>
        <source>Current Language changed to %1</source>
        <translation>Idioma atual alterado para %1</translation>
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
        <translation>Exibir</translation>
    </message>
    <message>
        <source>Windows</source>
        <translation>Janelas</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Ferramentas</translation>
    </message>
    <message>
        <source>Developer Tools</source>
        <translation>Ferramentas do desenvolvedor</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Informações</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Barra de ferramentas</translation>
    </message>
    <message>
        <source>Download WX</source>
        <translation>Baixar clima</translation>
    </message>
    <message>
        <source>Load WX</source>
        <translation>Carregar clima</translation>
    </message>
    <message>
        <source>Save WX</source>
        <translation>Salvar clima</translation>
    </message>
    <message>
        <source>Download History WX</source>
        <translation>Baixar clima histórico</translation>
    </message>
    <message>
        <source>Weather Events</source>
        <translation>Eventos meteorológicos</translation>
    </message>
    <message>
        <source>Basic Settings</source>
        <translation>Configurações básicas</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>Flightplanner</source>
        <translation>Planejador de voo</translation>
    </message>
    <message>
        <source>Airport List</source>
        <translation>Lista de aeroportos</translation>
    </message>
    <message>
        <source>Aircraft Editor</source>
        <translation>Editor de aeronaves</translation>
    </message>
    <message>
        <source>Flights</source>
        <translation>Voos</translation>
    </message>
    <message>
        <source>Weather search</source>
        <translation>Pesquisa de clima</translation>
    </message>
    <message>
        <source>Clear WX</source>
        <translation>Limpar clima</translation>
    </message>
    <message>
        <source>Open Configfile</source>
        <translation>Abrir pasta de configuração</translation>
    </message>
    <message>
        <source>Show metar stations failed</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Show synops stations failed</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Test func</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>About</source>
        <translation>Sobre</translation>
    </message>
    <message>
        <source>Check new version</source>
        <translation>Verificar nova versão</translation>
    </message>
    <message>
        <source>Set WX</source>
        <translation>Definir clima</translation>
    </message>
    <message>
        <source>Set weather for Airport</source>
        <translation>Definir clima para o aeroporto</translation>
    </message>
    <message>
        <source>test</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Connect</source>
        <translation>Conectar</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>unlimited</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>TableWidgetGrid</name>
    <message>
        <source>Height</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Pressure</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Wind</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Temp</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Dew</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Humidity</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>max Wind Level</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Tropopause</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>WidgetMetarUndock</name>
    <message>
        <source>WidgetMetarUndock</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Metar</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Context menu</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished" />
    </message>
</context>
</TS>
