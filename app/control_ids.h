#pragma once
/* Ids of the main dialog's controls. Plain defines, so that the resource compiler reads them too. They
   belong to the dialog alone: nothing below app/ knows them. */

#define IDD_MAIN 102
#define IDR_MAINFRAME 128
#define IDC_SOURCE_PATH 1000
#define IDC_BROWSE_SOURCE 1001
#define IDC_DESTINATION_FOLDER 1002
#define IDC_BROWSE_DESTINATION 1003
#define IDC_CONVERSION_READY 1004

/* The standard buttons, for the dialog's rules that build without the Windows headers. The same
   definitions as there. */
#ifndef IDCANCEL
#define IDOK 1
#define IDCANCEL 2
#endif
