/*
 * The programs' version, in one place: the version blocks of talvador.exe
 * and talvador-cli.exe and the text of talvador-cli --version.
 */
#pragma once

#define TALVADOR_VERSION_NUMBERS 2, 1, 0, 0
#define TALVADOR_VERSION_TEXT "2.1.0.0"
