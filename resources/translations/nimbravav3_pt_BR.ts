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
        <translation>Dados do aeroporto</translation>
    </message>
    <message>
        <source>ICAO:</source>
        <translation>ICAO:</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nome:</translation>
    </message>
    <message>
        <source>Country:</source>
        <translation>País:</translation>
    </message>
    <message>
        <source>Latitude:</source>
        <translation>Latitude:</translation>
    </message>
    <message>
        <source>Longitude:</source>
        <translation>Longitude:</translation>
    </message>
    <message>
        <source>Elevation in feet</source>
        <translation>Elevação em pés</translation>
    </message>
    <message>
        <source>clear fields</source>
        <translation>Limpar campos</translation>
    </message>
    <message>
        <source>Search Airport</source>
        <translation>Pesquisar aeroporto</translation>
    </message>
    <message>
        <source>Add Airport</source>
        <translation>Adicionar aeroporto</translation>
    </message>
    <message>
        <source>Airports added</source>
        <translation>Aeroportos adicionados</translation>
    </message>
    <message>
        <source>ICAO</source>
        <translation>ICAO</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>País</translation>
    </message>
    <message>
        <source>Lat</source>
        <translation>Lat</translation>
    </message>
    <message>
        <source>Lon</source>
        <translation>Lon</translation>
    </message>
    <message>
        <source>Elevation</source>
        <translation>Elevação</translation>
    </message>
    <message>
        <source>ICAO old-&gt;new</source>
        <translation>ICAO antigo-&gt;novo</translation>
    </message>
    <message>
        <source>ICAO old</source>
        <translation>ICAO antigo</translation>
    </message>
    <message>
        <source>ICAO new</source>
        <translation>ICAO novo</translation>
    </message>
</context>
<context>
    <name>Dialog_EventWX</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>GroupBox</source>
        <translation>Grupo</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>Dialog_weatherSearch</name>
    <message>
        <source>Nimbrava - Weather Search</source>
        <translation>Nimbrava - Pesquisa de clima</translation>
    </message>
    <message>
        <source>min Windspeed:</source>
        <translation>Vento mín.:</translation>
    </message>
    <message>
        <source> kt</source>
        <translation> kt</translation>
    </message>
    <message>
        <source>max Windspeed:</source>
        <translation>Vento máx.:</translation>
    </message>
    <message>
        <source>min Visibility:</source>
        <translation>Visibilidade mín.:</translation>
    </message>
    <message>
        <source> m</source>
        <translation> m</translation>
    </message>
    <message>
        <source>max. Visibility:</source>
        <translation>Visibilidade máx.:</translation>
    </message>
    <message>
        <source>Weather:</source>
        <translation>Clima:</translation>
    </message>
    <message>
        <source>e.g. RA, SN, VCFG, TSRA, </source>
        <translation>ex.: RA, SN, VCFG, TSRA, </translation>
    </message>
    <message>
        <source>e.g. SHRA TS VCTS</source>
        <translation>ex.: SHRA TS VCTS</translation>
    </message>
    <message>
        <source>ICAO:</source>
        <translation>ICAO:</translation>
    </message>
    <message>
        <source>e. g. ED</source>
        <translation>ex.: ED</translation>
    </message>
    <message>
        <source>search weather</source>
        <translation>Pesquisar clima</translation>
    </message>
</context>
<context>
    <name>DlgAboutMe</name>
    <message>
        <source>About me</source>
        <translation>Sobre o Nimbrava</translation>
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
        <translation>Nome:</translation>
    </message>
    <message>
        <source>Country:</source>
        <translation>País:</translation>
    </message>
    <message>
        <source>Lat (e.g. -40.12) :</source>
        <translation>Lat (ex.: -40.12) :</translation>
    </message>
    <message>
        <source>Lon (e.g. 12.56) :</source>
        <translation>Lon (ex.: 12.56) :</translation>
    </message>
    <message>
        <source>Elevation in feet:</source>
        <translation>Elevação em pés:</translation>
    </message>
    <message>
        <source>Nimbrava - Airport</source>
        <translation>Nimbrava - Aeroporto</translation>
    </message>
    <message>
        <source>Airport is already exists.
 Overwrite?</source>
        <translation>O aeroporto já existe.
 Substituir?</translation>
    </message>
    <message>
        <source>Erase this Row</source>
        <translation>Excluir esta linha</translation>
    </message>
    <message>
        <source>Add new line</source>
        <translation>Adicionar nova linha</translation>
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
    <name>DlgUpdater</name>
    <message>
        <source>Nimbrava -Updater</source>
        <translation>Nimbrava - Atualização</translation>
    </message>
    <message>
        <source>Updater</source>
        <translation>Atualização</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Baixar</translation>
    </message>
</context>
<context>
    <name>DlgWeatherSearch</name>
    <message>
        <source>Airport %1, %2</source>
        <translation>Aeroporto %1, %2</translation>
    </message>
</context>
<context>
    <name>DlgWxFileDlg</name>
    <message>
        <source>WX-File Dialog</source>
        <translation>Arquivo de clima</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Título:</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Descrição:</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>Local:</translation>
    </message>
    <message>
        <source>Airport e.g. KJ</source>
        <translation>Aeroporto, ex.: KJ</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>Data:</translation>
    </message>
    <message>
        <source>dd.MM.yyyy HH:mm</source>
        <translation>dd/MM/yyyy HH:mm</translation>
    </message>
    <message>
        <source>Attention! A global wind file must be downloaded. ~ 9 MB</source>
        <translation>Atenção! É preciso baixar um arquivo de vento global. ~ 9 MB</translation>
    </message>
    <message>
        <source>Select Wx-File</source>
        <translation>Selecionar arquivo de clima</translation>
    </message>
</context>
<context>
    <name>DlgWxFileSelect</name>
    <message>
        <source>Select WX-File</source>
        <translation>Selecionar arquivo de clima</translation>
    </message>
    <message>
        <source>Open WX-File</source>
        <translation>Abrir arquivo de clima</translation>
    </message>
</context>
<context>
    <name>DockWidgetData</name>
    <message>
        <source>Data</source>
        <translation>Dados</translation>
    </message>
    <message>
        <source>Jobs: %1</source>
        <translation>Tarefas: %1</translation>
    </message>
</context>
<context>
    <name>DockWidgetDebug</name>
    <message>
        <source>Debug</source>
        <translation>Depuração</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Limpar</translation>
    </message>
</context>
<context>
    <name>Form_data</name>
    <message>
        <source>Data</source>
        <translation>Dados</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nome:</translation>
    </message>
    <message>
        <source>Lat:</source>
        <translation>Lat:</translation>
    </message>
    <message>
        <source>Lon:</source>
        <translation>Lon:</translation>
    </message>
    <message>
        <source>Altitude:</source>
        <translation>Altitude:</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Altura:</translation>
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
        <translation>Proa:</translation>
    </message>
    <message>
        <source>Course:</source>
        <translation>Rumo:</translation>
    </message>
    <message>
        <source>VS:</source>
        <translation>VS:</translation>
    </message>
    <message>
        <source>Mag Var:</source>
        <translation>Declinação mag.:</translation>
    </message>
    <message>
        <source>Visibility:</source>
        <translation>Visibilidade:</translation>
    </message>
    <message>
        <source>Weight:</source>
        <translation>Peso:</translation>
    </message>
    <message>
        <source>Wind A/C:</source>
        <translation>Vento na aeronave:</translation>
    </message>
    <message>
        <source>OAT:</source>
        <translation>OAT:</translation>
    </message>
    <message>
        <source>Landing Rate:</source>
        <translation>Razão de pouso:</translation>
    </message>
    <message>
        <source>DateTime FS:</source>
        <translation>Data/hora FS:</translation>
    </message>
    <message>
        <source>yyyy.MM.dd hh:mm:ss UTC</source>
        <translation>aaaa.MM.dd hh:mm:ss UTC</translation>
    </message>
    <message>
        <source>Flight Status:</source>
        <translation>Status do voo:</translation>
    </message>
    <message>
        <source>Flight Time:</source>
        <translation>Tempo de voo:</translation>
    </message>
    <message>
        <source>restart flight recorder</source>
        <translation>Reiniciar gravador de voo</translation>
    </message>
    <message>
        <source>.</source>
        <translation>.</translation>
    </message>
    <message>
        <source>Direct Wind Control</source>
        <translation>Controle direto de vento</translation>
    </message>
    <message>
        <source>DWC:</source>
        <translation>DWC:</translation>
    </message>
    <message>
        <source>Weather not downloaded</source>
        <translation>Clima não baixado</translation>
    </message>
    <message>
        <source>Weather update in 0 sec</source>
        <translation>Atualização do clima em 0 s</translation>
    </message>
    <message>
        <source>Sim/Server not found</source>
        <translation>Sim/servidor não encontrado</translation>
    </message>
</context>
<context>
    <name>Form_debug</name>
    <message>
        <source>Debug</source>
        <translation>Depuração</translation>
    </message>
</context>
<context>
    <name>Form_weather</name>
    <message>
        <source>Weather</source>
        <translation>Clima</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;Metar display&lt;/span&gt;&lt;/p&gt;&lt;p&gt;Right click and select &amp;quot;New metar window on top&amp;quot; to get a metar display in the sim.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;Exibição do Metar&lt;/span&gt;&lt;/p&gt;&lt;p&gt;Clique com o botão direito e escolha &amp;quot;Nova janela de Metar em primeiro plano&amp;quot; para ver o Metar no simulador.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Metar ICAO:</source>
        <translation>ICAO do Metar:</translation>
    </message>
    <message>
        <source>Get Metar</source>
        <translation>Obter Metar</translation>
    </message>
</context>
<context>
    <name>FsInterfaceTcpClient</name>
    <message>
        <source>The host was not found. Please check the host name and port settings.</source>
        <translation>O host não foi encontrado. Verifique o nome do host e a porta nas configurações.</translation>
    </message>
    <message>
        <source>The connection was refused by the peer. Make sure the fortune server is running, and check that the host name and port settings are correct.</source>
        <translation>A conexão foi recusada pelo outro lado. Verifique se o servidor está em execução e se o nome do host e a porta estão corretos.</translation>
    </message>
    <message>
        <source>The socket operation failed because the application lacked the required privileges</source>
        <translation>A operação de socket falhou porque o programa não tem as permissões necessárias</translation>
    </message>
    <message>
        <source>The socket operation timed out.</source>
        <translation>A operação de socket excedeu o tempo limite.</translation>
    </message>
    <message>
        <source>The following error occurred: %1.</source>
        <translation>Ocorreu o seguinte erro: %1.</translation>
    </message>
</context>
<context>
    <name>MainWidgetWeather</name>
    <message>
        <source>Weather</source>
        <translation>Clima</translation>
    </message>
    <message>
        <source>No metar found</source>
        <translation>Nenhum Metar encontrado</translation>
    </message>
    <message>
        <source>Context menu</source>
        <translation>Menu de contexto</translation>
    </message>
    <message>
        <source>Clear Content</source>
        <translation>Limpar conteúdo</translation>
    </message>
    <message>
        <source>Copy Metar</source>
        <translation>Copiar Metar</translation>
    </message>
    <message>
        <source>New metar window on top</source>
        <translation>Nova janela de Metar em primeiro plano</translation>
    </message>
</context>
<context>
    <name>MainWindowAircraftConfig</name>
    <message>
        <source>Aircraft Editor</source>
        <translation>Editor de aeronaves</translation>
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
        <translation>Mostrar estações Metar com falha</translation>
    </message>
    <message>
        <source>Show synops stations failed</source>
        <translation>Mostrar estações Synop com falha</translation>
    </message>
    <message>
        <source>Test func</source>
        <translation>Função de teste</translation>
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
        <translation>Teste</translation>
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
        <translation>ilimitada</translation>
    </message>
</context>
<context>
    <name>TableWidgetGrid</name>
    <message>
        <source>Height</source>
        <translation>Altura</translation>
    </message>
    <message>
        <source>Pressure</source>
        <translation>Pressão</translation>
    </message>
    <message>
        <source>Wind</source>
        <translation>Vento</translation>
    </message>
    <message>
        <source>Temp</source>
        <translation>Temp.</translation>
    </message>
    <message>
        <source>Dew</source>
        <translation>Orvalho</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Umidade</translation>
    </message>
    <message>
        <source>max Wind Level</source>
        <translation>Nível de vento máx.</translation>
    </message>
    <message>
        <source>Tropopause</source>
        <translation>Tropopausa</translation>
    </message>
</context>
<context>
    <name>WidgetFlights</name>
    <message>
        <source>Flights</source>
        <translation>Voos</translation>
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
        <translation>Menu de contexto</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
</context>
<context>
    <name>WidgetRadar</name>
    <message>
        <source>WeatherRadar</source>
        <translation>Radar meteorológico</translation>
    </message>
    <message>
        <source>request</source>
        <translation>Solicitar</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Alcance</translation>
    </message>
    <message>
        <source>Tilt</source>
        <translation>Inclinação</translation>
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
        <translation>nenhum erro</translation>
    </message>
    <message>
        <source>the downloaded file could not be saved</source>
        <translation>o arquivo baixado não pôde ser salvo</translation>
    </message>
    <message>
        <source>the server refused the connection</source>
        <translation>o servidor recusou a conexão</translation>
    </message>
    <message>
        <source>the server closed the connection before the transfer ended</source>
        <translation>o servidor fechou a conexão antes do fim da transferência</translation>
    </message>
    <message>
        <source>the server's name was not found</source>
        <translation>o nome do servidor não foi encontrado</translation>
    </message>
    <message>
        <source>the server did not answer in time</source>
        <translation>o servidor não respondeu a tempo</translation>
    </message>
    <message>
        <source>the transfer was cancelled</source>
        <translation>a transferência foi cancelada</translation>
    </message>
    <message>
        <source>no secure connection to the server could be made</source>
        <translation>não foi possível estabelecer uma conexão segura com o servidor</translation>
    </message>
    <message>
        <source>the network is not available</source>
        <translation>a rede não está disponível</translation>
    </message>
    <message>
        <source>the server sent the request elsewhere too often or to an unsafe address</source>
        <translation>o servidor redirecionou o pedido vezes demais ou para um endereço inseguro</translation>
    </message>
    <message>
        <source>the server refused access to the file</source>
        <translation>o servidor negou o acesso ao arquivo</translation>
    </message>
    <message>
        <source>the server does not have the file</source>
        <translation>o servidor não tem o arquivo</translation>
    </message>
    <message>
        <source>the server asks for a login</source>
        <translation>o servidor pede um login</translation>
    </message>
    <message>
        <source>the address is not a web address (it must start with http:// or https://)</source>
        <translation>o endereço não é um endereço web (deve começar com http:// ou https://)</translation>
    </message>
    <message>
        <source>the request is not allowed for this address</source>
        <translation>o pedido não é permitido para este endereço</translation>
    </message>
    <message>
        <source>the server's answer could not be read</source>
        <translation>a resposta do servidor não pôde ser lida</translation>
    </message>
    <message>
        <source>the server reported an error</source>
        <translation>o servidor informou um erro</translation>
    </message>
    <message>
        <source>the server is not available at the moment</source>
        <translation>o servidor não está disponível no momento</translation>
    </message>
    <message>
        <source>the proxy server could not be used</source>
        <translation>o servidor proxy não pôde ser usado</translation>
    </message>
    <message>
        <source>the server refused the request</source>
        <translation>o servidor recusou o pedido</translation>
    </message>
    <message>
        <source>the download failed</source>
        <translation>o download falhou</translation>
    </message>
</context>
<context>
    <name>WeatherDownloads</name>
    <message>
        <source>Weather stale since %1 UTC</source>
        <translation>Tempo desatualizado desde %1 UTC</translation>
    </message>
    <message>
        <source>No weather yet</source>
        <translation>Ainda sem tempo</translation>
    </message>
    <message>
        <source>trying again now</source>
        <translation>tentando de novo agora</translation>
    </message>
    <message>
        <source>next try at %1 UTC</source>
        <translation>próxima tentativa às %1 UTC</translation>
    </message>
    <message>
        <source>next try at the next download time</source>
        <translation>próxima tentativa no próximo horário de download</translation>
    </message>
    <message>
        <source>Weather download failed: %1</source>
        <translation>Falha no download do tempo: %1</translation>
    </message>
    <message>
        <source>The weather could not be downloaded: %1.</source>
        <translation>O tempo não pôde ser baixado: %1.</translation>
    </message>
    <message>
        <source>History Weather</source>
        <translation>Tempo histórico</translation>
    </message>
    <message>
        <source>Metar not found</source>
        <translation>Metar não encontrado</translation>
    </message>
    <message>
        <source>Automatic weather download stopped.
Please contact the developers of Nimbrava.</source>
        <translation>Download automático do tempo interrompido.
Por favor, contate os desenvolvedores do Nimbrava.</translation>
    </message>
    <message>
        <source>The last weather that was downloaded stays in use. Download WX tries again and, once it works, starts the automatic downloads again.</source>
        <translation>O último tempo baixado continua em uso. Download WX tenta de novo e, quando funcionar, reinicia os downloads automáticos.</translation>
    </message>
    <message>
        <source>Can not open file.</source>
        <translation>Não é possível abrir o arquivo.</translation>
    </message>
    <message>
        <source>No weather server set</source>
        <translation>Nenhum servidor de tempo definido</translation>
    </message>
    <message>
        <source>No weather server is set, so no historical weather can be downloaded: it comes only from a weather-data server.

If you run one, set its addresses as weatherurl1 and weatherurl2 in the [server] group of nimbrava.ini (with the program closed); the user guide's &quot;Weather server&quot; section describes these settings.</source>
        <translation>Nenhum servidor de tempo está definido, portanto nenhum tempo histórico pode ser baixado: ele vem apenas de um servidor de dados meteorológicos.

Se você mantém um, defina seus endereços como weatherurl1 e weatherurl2 no grupo [server] do nimbrava.ini (com o programa fechado); a seção &quot;Weather server&quot; do guia do usuário descreve essas configurações.</translation>
    </message>
    <message>
        <source>No weather source is set, so no weather can be downloaded.

Enter the addresses of your own weather data in Nimbrava &gt; Settings, tab &quot;Expert&quot;: choose &quot;Extern Url&quot; under &quot;Weather Server&quot; and fill in &quot;Url Metar:&quot; and &quot;Url Synop:&quot; (&quot;Url Grib:&quot; for the winds aloft). The user guide's &quot;Your own addresses&quot; section describes them.</source>
        <translation>Nenhuma fonte de tempo está definida, portanto nenhum tempo pode ser baixado.

Informe os endereços dos seus próprios dados meteorológicos em Nimbrava &gt; Settings, aba &quot;Expert&quot;: escolha &quot;Extern Url&quot; em &quot;Weather Server&quot; e preencha &quot;Url Metar:&quot; e &quot;Url Synop:&quot; (&quot;Url Grib:&quot; para os ventos em altitude). A seção &quot;Your own addresses&quot; do guia do usuário os descreve.</translation>
    </message>
</context>
<context>
    <name>Controller</name>
    <message>
        <source>Not compatible Client-Server API Version!
Check the debug log.</source>
        <translation>Versão da API cliente-servidor incompatível!
Verifique o log de depuração.</translation>
    </message>
    <message>
        <source>Connected to the simulator again.</source>
        <translation>Conectado ao simulador novamente.</translation>
    </message>
    <message>
        <source>Connection to the simulator lost.</source>
        <translation>Conexão com o simulador perdida.</translation>
    </message>
    <message>
        <source>The flight so far is saved as an unfinished flight.</source>
        <translation>O voo até agora foi salvo como voo inacabado.</translation>
    </message>
    <message>
        <source>Press Connect to go on.</source>
        <translation>Pressione Connect para continuar.</translation>
    </message>
    <message>
        <source>Sim not ready</source>
        <translation>Simulador não está pronto</translation>
    </message>
</context>
</TS>
