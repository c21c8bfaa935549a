import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { translate } from "../../../shared/i18n";
import type { CityCustomer, CityRecord } from "../../../shared/customers/types";
import CityDrawer from "./CityDrawer";
import { groupCustomers } from "./grouping";
import { openCityWithCustomers } from "./openCity";
import { setShownCity } from "./shownCity";

const customer = (id: string, customerType: string, anonymousName = `Buyer ${id}`): CityCustomer => ({
  id,
  anonymousName,
  customerType,
  lastMessage: "",
  lastMessageTime: "",
});
const record = (cityName: string, customers: CityCustomer[] = []): CityRecord => ({
  cityName,
  lat: 0,
  lng: 0,
  customerType: "potential",
  count: customers.length,
  customers,
});

describe("grouping a city's customers", () => {
  it("puts known types in their order, unknown types after them as they first occur", () => {
    const groups = groupCustomers([
      customer("1", "vip"),
      customer("2", "potential"),
      customer("3", "strategic"),
      customer("4", "potential"),
      customer("5", "zzz"),
      customer("6", "vip"),
    ]);
    expect(groups.map((g) => [g.type, g.customers.map((c) => c.id)])).toEqual([
      ["strategic", ["3"]],
      ["potential", ["2", "4"]],
      ["vip", ["1", "6"]],
      ["zzz", ["5"]],
    ]);
    expect(groupCustomers([])).toEqual([]);
  });
});

describe("CityDrawer", () => {
  afterEach(cleanup);

  it("shows nothing without a city", () => {
    const { container } = render(<CityDrawer city={null} onClose={() => {}} onCustomerClick={() => {}} />);
    expect(container).toBeEmptyDOMElement();
  });

  it("shows the count of 0 and an empty body for a city without customers", () => {
    const { container } = render(
      <CityDrawer city={record("Lagos")} onClose={() => {}} onCustomerClick={() => {}} />,
    );
    expect(container.querySelector(".city-drawer__summary")).toHaveTextContent(
      translate("city_total_customers", { n: 0 }),
    );
    expect(container.querySelector(".city-drawer__body")).toBeEmptyDOMElement();
  });

  it("groups customers, with a gold dot, no icon and its own name for an unknown type", () => {
    const { container } = render(
      <CityDrawer
        city={record("Lagos", [customer("1", "mystery", "Zed"), customer("2", "key", "Ada")])}
        onClose={() => {}}
        onCustomerClick={() => {}}
      />,
    );
    const groups = [...container.querySelectorAll(".city-drawer__group")];
    expect(groups.map((g) => g.getAttribute("data-type"))).toEqual(["key", "mystery"]);
    const unknown = groups[1];
    expect(unknown.querySelector(".city-drawer__group-name")).toHaveTextContent("mystery");
    expect(unknown.querySelector(".city-drawer__group-name svg")).toBeNull();
    expect((unknown.querySelector(".city-drawer__group-dot") as HTMLElement).style.background).toBe(
      "rgb(212, 175, 55)",
    );
    expect(groups[0].querySelector(".city-drawer__group-name svg")).not.toBeNull();
    expect(container.querySelector(".city-drawer__customer-avatar")).toHaveTextContent("A");
  });

  it("closes on the overlay and the close button, not on clicks inside; picks customers by click and key", () => {
    const onClose = vi.fn();
    const onCustomerClick = vi.fn();
    const { container } = render(
      <CityDrawer
        city={record("Lagos", [customer("1", "key", "Ada")])}
        onClose={onClose}
        onCustomerClick={onCustomerClick}
      />,
    );
    fireEvent.click(container.querySelector(".city-drawer")!);
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByText("Ada"));
    fireEvent.keyDown(container.querySelector(".city-drawer__customer")!, { key: "Enter" });
    expect(onCustomerClick.mock.calls.map(([c]) => c.id)).toEqual(["1", "1"]);
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(container.querySelector(".city-drawer-overlay")!);
    fireEvent.click(container.querySelector(".city-drawer__close")!);
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});

describe("opening a city", () => {
  it("shows the city at once, then its customers, and drops answers for a city no longer shown", async () => {
    const shown: CityRecord[] = [];
    const answers: Record<string, (v: unknown) => void> = {};
    const load = (city: string) => new Promise<unknown>((resolve) => (answers[city] = resolve));
    const a = openCityWithCustomers(record("A"), "NG", (c) => shown.push(c), load);
    const b = openCityWithCustomers(record("B"), "NG", (c) => shown.push(c), load);
    await act(async () => {
      answers.A({ items: [{ id: 1, name: "late", customer_type: "key" }] });
      answers.B({ items: [{ id: 2, name: "Ada", customer_type: "new" }] });
      await Promise.all([a, b]);
    });
    expect(shown.map((c) => [c.cityName, c.customers.map((x) => x.anonymousName)])).toEqual([
      ["A", []],
      ["B", []],
      ["B", ["Ada"]],
    ]);
  });

  it("does not reopen a closed drawer, and asks nothing without a country", async () => {
    const shown: string[] = [];
    let resolve!: (v: unknown) => void;
    const pending = openCityWithCustomers(
      record("A"),
      "NG",
      (c) => shown.push(c.cityName),
      () => new Promise((r) => (resolve = r)),
    );
    setShownCity(null);
    resolve({ items: [] });
    await pending;
    expect(shown).toEqual(["A"]);

    let asked = 0;
    await openCityWithCustomers(
      record("C"),
      "",
      (c) => shown.push(c.cityName),
      () => (asked++, Promise.resolve({})),
    );
    expect(asked).toBe(0);
  });
});
