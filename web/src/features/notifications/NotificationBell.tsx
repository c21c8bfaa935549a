// The bell the frame shows over every view but the notifications list. It asks for the unread
// count each time it appears and on every press; there is no polling, and a late answer after the
// bell has gone is dropped.
import { useMutation } from "@tanstack/react-query";
import { Bell } from "lucide-react";
import { useEffect, useState } from "react";
import { useLocale } from "../../shared/i18n";
import { badgeText } from "./notificationRules";
import { fetchUnreadCount } from "./queries";
import "./bell.css";

export interface NotificationBellProps {
  signedIn: boolean;
  onOpen(): void;
}

export default function NotificationBell({ signedIn, onOpen }: NotificationBellProps) {
  const { t } = useLocale();
  const [count, setCount] = useState(0);
  // Signed out, the count is forgotten, so the next account never sees the last one's badge.
  const [countFor, setCountFor] = useState(signedIn);
  if (countFor !== signedIn) {
    setCountFor(signedIn);
    if (!signedIn) setCount(0);
  }
  const unread = useMutation({ mutationFn: fetchUnreadCount });
  const { mutate } = unread;

  const refresh = () =>
    mutate(undefined, {
      onSuccess: (answer) => {
        const value = Number(answer?.unread);
        if (Number.isFinite(value)) setCount(value);
      },
      // A failed count keeps the badge as it was.
    });

  useEffect(() => {
    if (signedIn) refresh();
    // Once per appearance, and again when the user signs in.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [signedIn]);

  if (!signedIn) return null;
  const badge = badgeText(count);
  return (
    <button
      type="button"
      className="nt-bell"
      aria-label={t("notifications_title")}
      title={t("notifications_title")}
      data-testid="notification-bell"
      onClick={() => {
        refresh();
        onOpen();
      }}
    >
      <Bell size={16} aria-hidden />
      {badge ? (
        <span className="nt-bell__badge" data-testid="notification-badge">
          {badge}
        </span>
      ) : null}
    </button>
  );
}
