# The desktop host: CMake build in build/host, unit and socket tests and the real binary under
# Xvfb through ctest, benchmarks against Debian's chromium.
HOST_BUILD := $(BUILD)/host
HOST_CMAKE_FLAGS ?=

.PHONY: build-host host-compile host-program test-host bench-host

# Packs web/dist into the executable; the packer skips its work when web/dist is unchanged.
build-host: build-web host-compile

host-compile:
	@cmake -S $(ROOT)/host -B $(HOST_BUILD) -G Ninja $(HOST_CMAKE_FLAGS) >/dev/null
	@cmake --build $(HOST_BUILD) -j $(JOBS)

# Only the program, for `make run`: the test hosts and benches are built by make test and make bench.
host-program: build-web
	@cmake -S $(ROOT)/host -B $(HOST_BUILD) -G Ninja $(HOST_CMAKE_FLAGS) >/dev/null
	@cmake --build $(HOST_BUILD) -j $(JOBS) --target tessam

# Tests that hold port 1738 share a ctest resource lock, so -j never runs them side by side.
test-host: host-compile
	cd $(HOST_BUILD) && ctest --output-on-failure -j $(JOBS)

bench-host: host-compile
	@bash $(ROOT)/host/bench/run.sh $(HOST_BUILD)

# Per-user install (no root): PREFIX/share/tessam/versions/<version>, the launcher PREFIX/bin/tessam,
# the menu entry and icons. TESSAM_PROGRAM installs an already built program instead of build/host's.
PREFIX ?= $(HOME)/.local
TESSAM_PROGRAM ?=
cache_value = $(shell sed -n 's/^$(2):[A-Z]*=//p' $(1)/CMakeCache.txt)

.PHONY: install uninstall release

install: $(if $(TESSAM_PROGRAM),,build-host)
	@bash $(ROOT)/scripts/install.sh install "$(PREFIX)" "$(or $(TESSAM_PROGRAM),$(HOST_BUILD)/tessam)" \
	  "$(or $(VERSION),$(call cache_value,$(HOST_BUILD),TESSAM_VERSION))"

uninstall:
	@bash $(ROOT)/scripts/install.sh uninstall "$(PREFIX)"

# make release VERSION=x.y.z KEY=<minisign secret key file> [NOTES=...]: the host built as that
# version (with HOST_CMAKE_FLAGS, which carry the update address and public key), packed, signed,
# with its manifest, in RELEASE_OUT.
RELEASE_BUILD = $(BUILD)/release-$(VERSION)
RELEASE_OUT ?= $(BUILD)/release/$(VERSION)
RELEASE_BASE_URL ?=

release: release-args $(if $(TESSAM_PROGRAM),,build-web)
	@set -e; program="$(TESSAM_PROGRAM)"; build="$(RELEASE_BUILD)"; \
	if [ -z "$$program" ]; then \
	  cmake -S $(ROOT)/host -B "$$build" -G Ninja $(HOST_CMAKE_FLAGS) -DTESSAM_VERSION=$(VERSION) \
	    -DTESSAM_BUILD_TESTS=OFF -DTESSAM_BUILD_BENCH=OFF >/dev/null; \
	  cmake --build "$$build" -j $(JOBS) --target tessam; \
	  program="$$build/tessam"; \
	else build="$(HOST_BUILD)"; fi; \
	base="$(RELEASE_BASE_URL)"; \
	if [ -z "$$base" ]; then base="$$(sed -n 's/^TESSAM_UPDATE_BASE_URL:[A-Z]*=//p' "$$build/CMakeCache.txt")"; fi; \
	bash $(ROOT)/scripts/release.sh "$(VERSION)" "$$program" "$(KEY)" "$(RELEASE_OUT)" "$$base" "$(NOTES)"

# Checked before anything is built.
.PHONY: release-args
release-args:
	@test -n "$(VERSION)" && test -n "$(KEY)" || \
	  { echo "usage: make release VERSION=x.y.z KEY=<minisign secret key file> [NOTES=...]" >&2; exit 2; }
