# The desktop host: CMake build in build/host, unit and socket tests through ctest, the real
# binary under Xvfb.
HOST_BUILD := $(BUILD)/host

.PHONY: build-host test-host bench-host

build-host: build-web
	@echo "host: not built yet"

test-host:
	@echo "host: no tests yet"

bench-host:
	@echo "host: no benchmarks yet"
