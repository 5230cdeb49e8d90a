# Screenshot checks of the main view under Xvfb; included at the end of
# tests/gui.cmake, whose hv_gui_test runs a script of tests/gui.
hv_gui_test(main_view_screens main_view_screens.sh)
