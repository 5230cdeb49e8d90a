# The window toolkit for the Windows build: Dear ImGui 1.86 and GLFW 3.3.8
# from Debian's source packages (unpacked into the build folder by
# scripts/fetch-win-deps.sh), OpenGL from the system's opengl32, and
# stb_image_write from libstb-dev's header. Defines hv_toolkit, the same
# target the Linux build makes from the installed packages: program code
# includes <imgui.h>, <imgui_impl_glfw.h>, <imgui_impl_opengl3.h>,
# <imgui_stdlib.h>, <GLFW/glfw3.h> and <stb_image_write.h> the same way on both.

set(HALVORINE_WIN_DEPS_DIR ${CMAKE_BINARY_DIR}/deps CACHE PATH
    "Where scripts/fetch-win-deps.sh unpacks the imgui and glfw3 sources")
set(hv_imgui_dir ${HALVORINE_WIN_DEPS_DIR}/imgui-1.86)
set(hv_glfw_dir ${HALVORINE_WIN_DEPS_DIR}/glfw-3.3.8)
set(hv_stb_dir /usr/include/stb)

if(NOT EXISTS ${hv_imgui_dir}/imgui.cpp OR NOT EXISTS ${hv_glfw_dir}/CMakeLists.txt)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/fetch-win-deps.sh ${HALVORINE_WIN_DEPS_DIR}
                  RESULT_VARIABLE hv_fetch_result)
  if(NOT hv_fetch_result EQUAL 0)
    message(FATAL_ERROR "scripts/fetch-win-deps.sh could not fetch the imgui and glfw3 sources")
  endif()
endif()
if(NOT EXISTS ${hv_stb_dir}/stb_image_write.h)
  message(FATAL_ERROR "${hv_stb_dir}/stb_image_write.h not found (package libstb-dev)")
endif()

# GLFW with its own CMake, library only.
set(GLFW_BUILD_EXAMPLES OFF CACHE BOOL "" FORCE)
set(GLFW_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(GLFW_BUILD_DOCS OFF CACHE BOOL "" FORCE)
set(GLFW_INSTALL OFF CACHE BOOL "" FORCE)
set(BUILD_SHARED_LIBS OFF CACHE BOOL "" FORCE)
add_subdirectory(${hv_glfw_dir} ${CMAKE_BINARY_DIR}/glfw EXCLUDE_FROM_ALL)

# ImGui: the core, the GLFW and OpenGL 3 backends, and the std::string helpers
# and the demo window, which Debian's libimgui holds as well.
add_library(hv_toolkit STATIC
  ${hv_imgui_dir}/imgui.cpp
  ${hv_imgui_dir}/imgui_draw.cpp
  ${hv_imgui_dir}/imgui_tables.cpp
  ${hv_imgui_dir}/imgui_widgets.cpp
  ${hv_imgui_dir}/imgui_demo.cpp
  ${hv_imgui_dir}/misc/cpp/imgui_stdlib.cpp
  ${hv_imgui_dir}/backends/imgui_impl_glfw.cpp
  ${hv_imgui_dir}/backends/imgui_impl_opengl3.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stb_image_write_impl.c)
target_include_directories(hv_toolkit SYSTEM PUBLIC
  ${hv_imgui_dir} ${hv_imgui_dir}/backends ${hv_imgui_dir}/misc/cpp ${hv_stb_dir})
target_link_libraries(hv_toolkit PUBLIC glfw opengl32 gdi32)
# Compiled as the upstream code expects, without C++20's deprecations.
set_target_properties(hv_toolkit PROPERTIES CXX_STANDARD 17)
