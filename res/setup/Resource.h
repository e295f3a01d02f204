#pragma once

// Identifiers of the installer's resources, with the numbers the dialogs and commands have.

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDC_STATIC = -1;

constexpr int IDM_ABOUTBOX = 0x0010;  // the About item of the window menu
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDS_ABOUTBOX = 101;
constexpr int IDD_SETUP_DIALOG = 102;
constexpr int IDR_MAINFRAME = 128;  // the installer's icon
constexpr int IDD_FOLDER_DIALOG = 130;

constexpr int IDC_MESSAGE = 1000;
constexpr int IDC_BASEDIR = 1001;
constexpr int IDC_BROWSE = 1004;
constexpr int IDC_SUBDIR = 1006;

constexpr int ID_HELP = 57670;
