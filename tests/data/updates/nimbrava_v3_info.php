[Version]
nimbravav3=1.0.0.0
nimbravav3min=1.0.0.0
nimbravav3beta=1.0.0.1

[UpdateInfo]
info=Maintenance release
UrlStableVersionAutomatic=https://downloads.nimbrava.example/v3/nimbrava_installer.exe
UrlStableVersionManually=https://www.nimbrava.example/download
UrlBetaVersionAutomatic=https://downloads.nimbrava.example/v3beta/nimbrava_installer.exe
UrlBetaVersionManually=https://www.nimbrava.example/download-beta

[Serverload]
server1=3.4
server2=0.3
