@echo off
rem Consola KYR: the tools beside this file first on the PATH of this console; texts in UTF-8.
chcp 65001 >nul
set "PATH=%~dp0;%PATH%"
title Consola KYR
echo Consola KYR: kyrasm, kyrdis, kyrrun, kyrdap y kyrlsp están en el PATH.
echo La ayuda de cada uno: kyrasm --help, kyrrun --help...
