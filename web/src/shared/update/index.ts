// The update channel's interface side: the banner the frame shows and the panel the settings
// view places, with the rules behind them.
export { UpdateBanner } from "./UpdateBanner";
export { UpdatePanel } from "./UpdatePanel";
export { compareVersions, isNewerVersion } from "./version";
export { UPDATE_SNOOZE_KEY, SNOOZE_MS, isSnoozed, snooze } from "./snooze";
export { checkForUpdate, currentVersion, installUpdate, type UpdateInfo } from "./channel";
export { updateBaseAddress } from "./config";
