/*
 * Numeric ids of the resources linked into talvador.exe.
 * Plain #defines only: this file is included both by the C++ code and by
 * talvador.rc.
 */
#ifndef TALVADOR_RESOURCE_IDS_H
#define TALVADOR_RESOURCE_IDS_H

/* clang-format off: the ids stand in a column */

/* Application icon (also the one Explorer shows for the .exe). */
#define IDI_APP 1

/* Button picture strips, 32x16: normal image on the left, disabled image on
   the right.  The colour of the bottom-left pixel is the transparent one. */
#define IDB_FOLDER 101
#define IDB_OPENFILE 102
#define IDB_CUT 103
#define IDB_STOP 104
#define IDB_CLOSE 105
#define IDB_RESTORE 106

/* Pointing-hand cursor for clickable labels.  Not called IDC_HAND: that name
   is already taken by <winuser.h> for the system hand cursor. */
#define IDC_HANDPOINTER 201

/* clang-format on */

#endif /* TALVADOR_RESOURCE_IDS_H */
