// One frame of the partition page on a large machine: 16 disks of 128
// partitions each, back to back, with free space after the last one.
// Target: under 8 ms.
//   - BM_PartitionPageFrame: headless, an ImGui context without a window, so
//     it times NewFrame, the main frame's drawing and Render (the build).
//   - BM_PartitionPageFrameOnGl: the same frame built and rendered by the
//     OpenGL backend into a hidden window, waited for with glFinish; needs an
//     X server (run under xvfb-run for the llvmpipe figure), skipped without.
#include <benchmark/benchmark.h>

#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include <GLFW/glfw3.h>

#include <string>
#include <vector>

#include "disks/free_areas.h"
#include "main/frame.h"
#include "theme/theme.h"

namespace halvorine {
namespace {

constexpr std::uint32_t disk_count = 16;
constexpr std::uint64_t partitions_per_disk = 128;

std::vector<Disk> big_layout() {
    std::vector<Disk> disks;
    for (std::uint32_t n = 0; n < disk_count; ++n) {
        Disk disk;
        disk.model = "Disco de medição";
        disk.bus = "NVMe";
        disk.number = n;
        disk.bytes_per_sector = 512;
        disk.size = GiB * (partitions_per_disk + 8);
        disk.style = n % 2 ? PartitionStyle::Mbr : PartitionStyle::Gpt;
        for (std::uint64_t i = 0; i < partitions_per_disk; ++i) {
            Partition p;
            p.id = read_partition_id(n, i);
            p.offset = MiB + i * GiB;
            p.size = GiB;
            p.used = GiB / 4;
            p.cluster_size = 4096;
            p.file_system = "NTFS";
            p.label = "Volume " + std::to_string(i);
            p.kind = PartitionKind::BasicData;
            disk.partitions.push_back(p);
        }
        add_unallocated_areas(disk);
        disks.push_back(std::move(disk));
    }
    return disks;
}

void frame(AppState& state) {
    Viewport viewport;
    ImGui::NewFrame();
    draw_central_panel(state, viewport);
    ImGui::Render();
}

AppState big_state() {
    const std::vector<Disk> disks = big_layout();
    AppState state = new_app_state(false, std::nullopt,
                                   SystemQueries{[disks] { return disks; }, [] { return std::vector<char>{}; }});
    state.selected_disk = 7;
    state.selected_id = read_partition_id(7, 64);
    return state;
}

void BM_PartitionPageFrame(benchmark::State& bench, bool partition_selected) {
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1270, 890);
    io.DeltaTime = 1.0f / 60.0f;
    io.IniFilename = nullptr;
    install_fonts();
    io.Fonts->Build();

    AppState state = big_state();
    if (!partition_selected) state.selected_id.reset();
    for (int i = 0; i < 3; ++i) frame(state);  // windows and fonts settle

    for (auto _ : bench) frame(state);
    bench.counters["vertices"] = double(ImGui::GetDrawData()->TotalVtxCount);
    ImGui::DestroyContext(context);
}

void BM_PartitionPageFrameOnGl(benchmark::State& bench, bool big) {
    // GLFW is started once per process: after glfwTerminate, X11 may refuse a second start.
    static const bool glfw_started = glfwInit() == GLFW_TRUE;
    if (!glfw_started) {
        bench.SkipWithError("no display for OpenGL");
        return;
    }
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(1270, 890, "main_view_bench", nullptr, nullptr);
    if (!window) {
        bench.SkipWithError("no OpenGL window");
        return;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);
    ImGuiContext* context = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    install_fonts();
    ImGui_ImplGlfw_InitForOpenGL(window, false);
    ImGui_ImplOpenGL3_Init(nullptr);

    AppState state = big ? big_state() : new_app_state(true, std::nullopt);
    const auto gl_frame = [&] {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        frame(state);
        int width = 0, height = 0;
        glfwGetFramebufferSize(window, &width, &height);
        glViewport(0, 0, width, height);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        glFinish();
    };
    for (int i = 0; i < 3; ++i) gl_frame();
    for (auto _ : bench) gl_frame();

    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext(context);
    glfwDestroyWindow(window);
}

BENCHMARK_CAPTURE(BM_PartitionPageFrame, disk_selected, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PartitionPageFrame, partition_selected, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PartitionPageFrameOnGl, sixteen_disks, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PartitionPageFrameOnGl, sample_disks, false)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace halvorine

BENCHMARK_MAIN();
