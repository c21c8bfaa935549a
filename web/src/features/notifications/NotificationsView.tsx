// The latest notifications of the signed-in user: read one by pressing it, or all at once. The
// list loads once per visit (and on retry); read marks are applied here after each successful
// request, without reloading.
import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import {
  ChevronLeft,
  CircleCheck,
  FileText,
  Globe,
  Handshake,
  Info,
  Radar,
  TriangleAlert,
  type LucideIcon,
} from "lucide-react";
import type { ReactNode } from "react";
import { useLocale, type Translate } from "../../shared/i18n";
import { FriendlyError, SkeletonList } from "../../shared/ui";
import type { ViewContext } from "../../shared/views";
import { GoldBell } from "./GoldBell";
import { notificationKind, relativeTime, type NotificationKind } from "./notificationRules";
import {
  fetchNotifications,
  markAllNotificationsRead,
  markNotificationRead,
  type Notification,
} from "./queries";
import "./notifications.css";

export const PAGE_SIZE = 50;
const LIST_KEY = ["notifications", "list"] as const;

interface ListAnswer {
  notifications: Notification[];
  total: number;
}

async function loadList(): Promise<ListAnswer> {
  const answer = await fetchNotifications(1, PAGE_SIZE);
  return { notifications: answer?.notifications ?? [], total: Number(answer?.total) || 0 };
}

const ICONS: Record<NotificationKind, LucideIcon> = {
  info: Info,
  success: CircleCheck,
  warning: TriangleAlert,
  negotiation: Handshake,
  contract: FileText,
};

export default function NotificationsView({
  back,
  signedIn,
  role,
  navigate,
  requireSignIn,
}: ViewContext<"notifications">) {
  const { t } = useLocale();
  const client = useQueryClient();
  // The list lives with the view: every visit loads afresh.
  const list = useQuery({ queryKey: LIST_KEY, queryFn: loadList, enabled: signedIn, gcTime: 0 });
  const markRead = (ids: "all" | Notification["id"]) =>
    client.setQueryData<ListAnswer>(LIST_KEY, (held) =>
      held
        ? {
            ...held,
            notifications: held.notifications.map((n) =>
              ids === "all" || n.id === ids ? { ...n, is_read: true } : n,
            ),
          }
        : held,
    );
  // Failed read marks are silent: the items simply stay unread.
  const readOne = useMutation({ mutationFn: markNotificationRead, onSuccess: (_, id) => markRead(id) });
  const readAll = useMutation({ mutationFn: markAllNotificationsRead, onSuccess: () => markRead("all") });

  const items = signedIn && list.isSuccess ? list.data.notifications : [];
  const anyUnread = items.some((n) => !n.is_read);
  const total = signedIn && list.isSuccess ? list.data.total : 0;
  // Times read as of the moment the list arrived.
  const now = list.dataUpdatedAt;

  let body;
  if (!signedIn) {
    body = (
      <EmptyNotifications t={t} description={t("notifications_empty_desc_guest")}>
        <button type="button" className="nt-button nt-button--primary" onClick={requireSignIn}>
          {t("notifications_guest_cta")} →
        </button>
      </EmptyNotifications>
    );
  } else if (list.isPending || (list.isFetching && !list.isSuccess)) {
    body = <SkeletonList rows={5} variant="row" label={t("loading")} />;
  } else if (list.isError) {
    body = (
      <FriendlyError
        variant="warning"
        title={t("notifications_load_failed")}
        message={t("notifications_load_failed_hint")}
        retryLabel={t("retry")}
        onRetry={() => void list.refetch()}
      />
    );
  } else if (items.length === 0) {
    body = (
      <EmptyNotifications t={t} description={t("notifications_empty_desc")}>
        <button
          type="button"
          className="nt-button nt-button--primary"
          onClick={() => navigate(role === "seller" ? "find-customers" : "categories")}
        >
          <Globe size={15} aria-hidden /> {t("notifications_action_find")} →
        </button>
        <button type="button" className="nt-button" onClick={() => navigate("categories")}>
          <Radar size={15} aria-hidden /> {t("notifications_action_matches")}
        </button>
      </EmptyNotifications>
    );
  } else {
    body = (
      <ul className="nt-list">
        {items.map((item) => (
          <NotificationItem
            key={item.id}
            item={item}
            when={relativeTime(item.created_at, now, t)}
            onRead={() => {
              if (!item.is_read) readOne.mutate(item.id);
            }}
          />
        ))}
      </ul>
    );
  }

  return (
    <div className="nt-view" data-testid="notifications-view">
      <header className="nt-header" data-view-header>
        <button type="button" className="nt-back" onClick={back}>
          <ChevronLeft size={16} aria-hidden /> {t("back")}
        </button>
        <h1 className="nt-title">{t("notifications_title")}</h1>
        {anyUnread ? (
          <button type="button" className="nt-button nt-read-all" onClick={() => readAll.mutate()}>
            {t("notifications_read_all")}
          </button>
        ) : null}
      </header>
      <main className="nt-body">
        {body}
        {total > 0 && !list.isError ? (
          <p className="nt-total">{t("notifications_total", { n: total })}</p>
        ) : null}
      </main>
    </div>
  );
}

function NotificationItem({ item, when, onRead }: { item: Notification; when: string; onRead(): void }) {
  const kind = notificationKind(item.type);
  const Icon = kind ? ICONS[kind] : null;
  const classes = ["nt-item", item.is_read ? "is-read" : "is-unread", kind ? `is-${kind}` : ""].filter(
    Boolean,
  );
  return (
    <li>
      <button type="button" className={classes.join(" ")} onClick={onRead} data-testid="notification-item">
        <span className="nt-item__icon">{Icon ? <Icon size={18} aria-hidden data-icon={kind} /> : null}</span>
        <span className="nt-item__text">
          <span className="nt-item__title">{item.title}</span>
          {item.content ? <span className="nt-item__content">{item.content}</span> : null}
        </span>
        <span className="nt-item__time">{when}</span>
        {item.is_read ? null : <span className="nt-item__dot" data-testid="unread-dot" />}
      </button>
    </li>
  );
}

function EmptyNotifications({
  t,
  description,
  children,
}: {
  t: Translate;
  description: string;
  children: ReactNode;
}) {
  return (
    <div className="nt-empty">
      <GoldBell />
      <h2 className="nt-empty__title">{t("notifications_empty")}</h2>
      <p className="nt-empty__desc">{description}</p>
      <div className="nt-empty__actions">{children}</div>
    </div>
  );
}
