# The desktop host: CMake build in build/host, unit and socket tests and the real binary under
# Xvfb through ctest, benchmarks against Debian's chromium.
HOST_BUILD := $(BUILD)/host
HOST_CMAKE_FLAGS ?=

.PHONY: build-host host-compile test-host bench-host

# Packs web/dist into the executable; the packer skips its work when web/dist is unchanged.
build-host: build-web host-compile

host-compile:
	@cmake -S $(ROOT)/host -B $(HOST_BUILD) -G Ninja $(HOST_CMAKE_FLAGS) >/dev/null
	@cmake --build $(HOST_BUILD) -j $(JOBS)

# Tests that hold port 1738 share a ctest resource lock, so -j never runs them side by side.
test-host: host-compile
	cd $(HOST_BUILD) && ctest --output-on-failure -j $(JOBS)

bench-host: host-compile
	@bash $(ROOT)/host/bench/run.sh $(HOST_BUILD)
