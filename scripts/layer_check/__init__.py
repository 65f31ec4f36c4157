"""The layer check (scripts/check-layers), in parts."""
