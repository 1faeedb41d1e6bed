// Resource ids of the interface controls' tests.
#ifndef RESOURCES_TESTS_CONTROLS_CONTROLSTESTIDS_H
#define RESOURCES_TESTS_CONTROLS_CONTROLSTESTIDS_H

#define IDI_TEST_TRAY 200        // icon and menu of the test tray icon
#define IDI_TEST_TRAY_OTHER 201  // a second icon for the tray icon
#define IDB_TEST_BUTTON 300      // 16 x 16, red with a white top-left corner
#define IDB_TEST_DROPDOWN 301    // 12 x 12 drop-down mark
#define ID_TEST_OPEN 40001
#define ID_TEST_EXIT 40002

#endif
