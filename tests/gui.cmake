# Checks of the real window under Xvfb: each test runs a script of tests/gui
# inside a fresh virtual screen larger than the window, so the pointer starts
# outside it and hovers nothing. Xvfb servers started side by side can pick
# the same display number, so these tests take turns.
find_program(HV_XVFB_RUN xvfb-run)
if(NOT HV_XVFB_RUN)
  message(STATUS "xvfb-run not found: the GUI checks are not registered")
  return()
endif()

set(hv_gui_dir ${CMAKE_SOURCE_DIR}/tests/gui)
set(hv_xvfb ${HV_XVFB_RUN} -a -s "-screen 0 3000x2000x24")
set(hv_gui_programs $<TARGET_FILE:halvorine> $<TARGET_FILE:png_pixel>)

function(hv_gui_test name script)
  add_test(NAME gui_${name}
           COMMAND ${hv_xvfb} sh ${hv_gui_dir}/${script} ${hv_gui_programs} ${CMAKE_BINARY_DIR}/gui-work/${name} ${ARGN})
  set_tests_properties(gui_${name} PROPERTIES RESOURCE_LOCK xvfb TIMEOUT 120)
endfunction()

hv_gui_test(demo_screenshot demo_screenshot.sh)
hv_gui_test(bmp_screenshot bmp_screenshot.sh)
hv_gui_test(bad_extension bad_extension.sh)
hv_gui_test(close_button close_button.sh)
hv_gui_test(move_and_resize move_and_resize.sh)
foreach(view partition pending apply create resize format properties surface copy recovery benchmark space manual
             media menu)
  hv_gui_test(view_${view} view_screenshot.sh ${view})
endforeach()

# Without any display the program must say why and fail; no Xvfb here.
add_test(NAME gui_no_display COMMAND sh ${hv_gui_dir}/no_display.sh ${hv_gui_programs} ${CMAKE_BINARY_DIR}/gui-work/no_display)
set_tests_properties(gui_no_display PROPERTIES TIMEOUT 60)

include(${CMAKE_CURRENT_LIST_DIR}/gui_main_view.cmake)
