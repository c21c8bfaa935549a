# Tessam: one entry point for every job. `make run` and `make test` each do their own setup.
#   make setup   install every Debian and npm dependency (idempotent)
#   make build   the interface (web/dist), the reference gateway and the desktop host
#   make run     start the reference gateway and the desktop host (under Xvfb and a window manager
#                without a display); builds only the two programs
#   make test    every suite: interface unit tests, gateway, host, browser end-to-end
#   make bench   the benchmarks, each printed beside a baseline measured in the same run
SHELL := /bin/bash
ROOT := $(abspath $(dir $(lastword $(MAKEFILE_LIST))))
BUILD := $(ROOT)/build
JOBS ?= 2

.PHONY: all setup build run test bench bench-make clean
all: build

setup:
	@bash scripts/setup.sh

# Each program keeps its own build and test rules beside its sources.
include web/web.mk
include gateway/gateway.mk
include host/host.mk

build: setup build-web build-gateway build-host

# Builds only what running needs, and nothing at all when nothing changed.
run: setup gateway-program host-program
	@bash scripts/run.sh

# Every suite runs even when an earlier one fails; the summary names the failures.
test: build
	@bash scripts/test.sh test-web test-gateway test-host test-e2e

bench: build
	@bash scripts/bench.sh bench-web bench-gateway bench-host bench-make

# Nothing-changed start of make run beside make build.
bench-make:
	@bash scripts/bench-make.sh

clean:
	rm -rf $(BUILD) web/dist
