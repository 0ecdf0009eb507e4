#!/bin/sh
# A test program that never gets as far as listing its tests.
exec sleep 600
